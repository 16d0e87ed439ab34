#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QStaticText>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <PlatformAsync/TaskHandle.h>

#include "DockStripTile.h"
#include "IconItemTileConfiguration.h"

class QMimeData;
class QTimer;
class QVariantAnimation;

// The tile of one application or spacer, in the dock strip and in the main window's application grid (context
// appGrid). The host describes it completely with a configuration and actions and refreshes a reused tile with
// update(); the tile keeps its loaded icon while the icon's identity holds.
class BerthixIconItemTileView final : public BerthixDockStripTile
{
    Q_OBJECT

public:
    BerthixIconItemTileView(BerthixIconItemTileConfiguration configuration, BerthixIconItemTileActions actions = {},
                            QObject *parent = nullptr);
    ~BerthixIconItemTileView() override;

    Kind kind() const override { return Kind::icon; }

    // An equal configuration changes nothing, unless the application language changed since the tile wrote its texts.
    void update(BerthixIconItemTileConfiguration configuration, BerthixIconItemTileActions actions);
    // Starts the icon load unless one ran for this identity already, the item is a spacer or there is no provider.
    void ensureIconLoaded();
    // Changes nothing unless a value moved by more than a thousandth.
    void updateGeometry(double scale, double iconBaseSize);
    // Honoured only with the running-dot capability.
    void setRunning(bool isRunning);
    void setExcludedFromCurrentResult(bool isExcluded);
    // Fades in while the icon pops; under Reduce Motion the tile simply becomes opaque.
    void animateInsertion();
    // How far below a Dock tile's top the "not running" line of an excluded tile reaches, at most: it hangs below the
    // tile, into the strip's bottom inset.
    static double dockSubtitleBottom(double scale, double iconBaseSize);

    // A tile that takes over from `previous` for the same application shows its picture until its own arrives, and
    // keeps it when its own cannot be read yet (an icon being replaced): the stand-in is only for an application whose
    // icon was never read.
    void carryPictureFrom(const BerthixIconItemTileView &previous);

    const BerthixIconItemTileConfiguration &configuration() const { return m_configuration; }
    const BerthixIconItemTileActions &actions() const { return m_actions; }
    BerthixItemCapabilities capabilities() const { return m_capabilities; }
    bool isRunning() const { return m_isRunning; }
    int presentationUpdateCount() const { return m_presentationUpdateCount; }

    // What the tile shows, for hosts and tests.
    std::optional<qint64> renderedIconImageIdentifier() const;
    QSize renderedIconImageSize() const { return m_image.size(); }
    std::optional<QString> bundleID() const;
    // A badge of a small Dock tile would hide its icon: there the badges show on the tile under the pointer only.
    bool isShowingLockBadge() const { return m_showsLockBadge && badgesShown(); }
    bool isShowingPinBadge() const;
    bool isShowingAddBadge() const;
    bool isShowingRemoveButton() const { return m_showsRemoveButton && badgesShown(); }
    bool showsBadgesOnlyUnderThePointer() const { return m_badgesOnlyUnderPointer; }
    bool isShowingDot() const { return m_showsDot; }
    bool isShowingTitle() const;
    QString subtitle() const { return m_subtitle; }
    bool isShowingSubtitle() const { return m_showsSubtitle; }
    QColor addBadgeTintColor() const;
    QString addBadgeToolTip() const;
    QRectF addBadgeFrame() const { return m_controlFrame; }
    QRectF iconFrame() const { return m_iconFrame; }
    QRectF dotFrame() const { return m_dotFrame; }
    QRectF titleFrame() const { return m_titleFrame; }
    QRectF subtitleFrame() const { return m_subtitleFrame; }
    double iconAlpha() const;
    double opacity() const { return m_opacity; }
    bool isWiggling() const;
    bool isPopping() const;

    void paint(QPainter &painter, const BerthixDockPaintContext &context) const override;
    QString toolTip(QPointF localPoint) const override;
    QString accessibleName() const override;
    bool mousePress(QPointF localPoint, QPointF windowPoint) override;
    bool mouseDrag(QPointF localPoint, QPointF windowPoint) override;
    bool mouseRelease(QPointF localPoint, QPointF windowPoint) override;
    bool keyPress(QKeyEvent &event) override;
    void cancelGesture() override;
    // Applications with the hover capability grow a little under the pointer.
    void hoverChanged(bool isHovered) override;
    // The action registry's menu for an application tile.
    std::unique_ptr<QMenu> contextMenu() override;
    // The remove button and the context menu: traced, animated, and once only.
    void handleRemove();
    // Return, Space and Enter on the selected tile of the grid.
    void activatePrimaryActionFromKeyboard();

    // Runs a dragging session to its end and answers the operation the destination took; QDrag::exec by default.
    using DragSessionRunner = std::function<Qt::DropAction(BerthixIconItemTileView &tile,
                                                           std::unique_ptr<QMimeData> mimeData, const QImage &image)>;
    void setDragSessionRunner(DragSessionRunner runner) { m_dragSessionRunner = std::move(runner); }

    // The gesture state, for hosts and tests.
    bool isPressTracked() const { return m_mouseDownPoint.has_value(); }
    bool didStartDrag() const { return m_didStartDrag; }
    bool isDragSessionRequested() const { return m_didRequestDragSession; }
    bool isCompletingAction() const { return m_isCompletingAction; }
    double gestureScale() const { return m_gestureScale; }

protected:
    void layoutParts() override;

private:
    enum class ActionVariant { pin, inDock, add };
    // Labels laid out once per text, font and width.
    struct LabelLayout
    {
        QString text;
        QFont font;
        double width = -1;
        QStaticText layout;
    };

    void configure();
    // Keeps the picture shown when `keepsPicture`, else starts over from the stand-in.
    void configureImage(bool keepsPicture = false);
    bool badgesShown() const { return !m_badgesOnlyUnderPointer || m_isHovered; }
    void startWiggle();
    void stopWiggle();
    ActionVariant actionVariant() const;
    QString iconIdentity() const;
    bool isSpacer() const;
    bool acceptsIconResult(const QString &requestKey, quint64 generation) const;
    void startIconLoad();
    // The icon frame in device pixels of the densest screen; invalid before the tile is laid out.
    QSize iconPixelSize() const;
    void reloadIconIfOutgrown();
    void layoutFrames();
    void showLoadedIcon(const QImage &image, QSize decodedPixelSize);
    void cancelIconLoad();
    QColor actionTint(const BerthixDockPaintContext &context) const;
    void paintSpacerBody(QPainter &painter, const BerthixDockPaintContext &context) const;
    void paintIcon(QPainter &painter, const BerthixDockPaintContext &context) const;
    // Spacers have names too.
    void paintLabels(QPainter &painter, const BerthixDockPaintContext &context) const;
    void paintControls(QPainter &painter, const BerthixDockPaintContext &context) const;
    static void paintLabel(QPainter &painter, LabelLayout &cache, const QString &text, const QFont &font,
                           const QRectF &frame, const QColor &color);

    void animateIconScale(double scale, double seconds);
    void beginPressFeedback();
    void cancelPressLift();
    void requestDragSession();
    void runDragSession();
    void resetMouseGesture();

    static QCoro::Task<void> loadIcon(QPointer<BerthixIconItemTileView> tile, BerthixDockImageProvider provider,
                                      BerthixDockApp app, QString requestKey, quint64 generation,
                                      std::stop_token token);

    BerthixIconItemTileConfiguration m_configuration;
    BerthixItemCapabilities m_capabilities;
    BerthixIconItemTileActions m_actions;
    bool m_isRunning = false;
    QImage m_image;
    // The provider's picture, as against the stand-in shown until it arrives.
    bool m_hasLoadedImage = false;
    // A picture the provider gave for this application, this tile's or its predecessor's, is shown.
    bool m_showsProviderPicture = false;
    // The size the loaded picture was decoded to fit; invalid when it was decoded whole.
    QSize m_decodedPixelSize;
    // The icon scaled once to the size and density it is drawn at when it was not decoded to it, so a frame copies
    // pixels instead of resampling.
    mutable QImage m_scaledImage;
    mutable qint64 m_scaledSourceKey = 0;
    mutable LabelLayout m_titleLayout;
    mutable LabelLayout m_subtitleLayout;
    std::optional<PlatformAsync::TaskHandle<void>> m_iconTask;
    quint64 m_iconGeneration = 0;
    int m_presentationUpdateCount = 0;

    QString m_subtitle;
    // The application language the subtitle was written in; the title is read in the language of each paint.
    QString m_textsLanguage;
    bool m_showsDot = false;
    bool m_showsRemoveButton = false;
    bool m_showsLockBadge = false;
    // The tile is too small for a badge beside its icon.
    bool m_badgesOnlyUnderPointer = false;
    bool m_isHovered = false;
    bool m_showsSubtitle = false;
    QRectF m_iconFrame;
    QRectF m_dotFrame;
    QRectF m_titleFrame;
    QRectF m_subtitleFrame;
    QRectF m_controlFrame;

    QVariantAnimation *m_wiggle = nullptr;
    QVariantAnimation *m_pop = nullptr;
    QVariantAnimation *m_fade = nullptr;
    double m_rotation = 0;

    // The gesture of the current press.
    std::optional<QPointF> m_mouseDownPoint;
    QPointF m_mouseDownWindowPoint;
    bool m_didStartDrag = false;
    bool m_didRequestDragSession = false;
    bool m_isInDragSession = false;
    std::optional<BerthixDockDragPayload> m_activeDragPayload;
    QTimer *m_pressLift = nullptr;
    bool m_isCompletingAction = false;
    double m_gestureScale = 1;
    QVariantAnimation *m_scaleAnimation = nullptr;
    QVariantAnimation *m_removal = nullptr;
    DragSessionRunner m_dragSessionRunner;
    double m_popScale = 1;
    double m_opacity = 1;
};
