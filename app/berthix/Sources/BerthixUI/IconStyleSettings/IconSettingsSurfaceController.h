#pragma once

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <PlatformAsync/TaskHandle.h>

#include <functional>
#include <memory>
#include <optional>

#include <BerthixDomain/IconSettingsIntent.h>
#include <BerthixDomain/IconSettingsState.h>

#include "../DockStrip/DockImageProvider.h"
#include "StylePreviewImageAsset.h"

class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class QWidget;
class QZBlockingProgressOverlay;
class QZButton;
class QZEmptyStateView;
class QZInlineStatusBanner;
class QZPage;
class QZPageStackWindowController;
class QZSearchInputView;
class QZSegmentedSelector;
class QZStatusLineView;
class QZTextLabel;
class QZWorkspacePageView;
class BerthixIconSettingsAppListView;
class BerthixIconSettingsPreviewStripView;
class BerthixIconStyleChoiceView;

// The icon style settings page. The application layer pushes immutable states into it and hears every gesture as one
// intent through `onIntent`; the page keeps nothing of its own beyond what it needs to render by difference and to
// draw its style previews. Two workspaces share it: one style for every application (a gallery of style cards and a
// picture of the Dock in the chosen style) and a searchable list of the applications with their icon states; a
// banner with an undo, a footer with the batch buttons and a blocking overlay while the page loads or a batch runs.
// Previews run as tasks that re-check the page after every await, so a preview started for an older input never
// reaches the strip. Main thread only.
class BerthixIconSettingsSurfaceController final : public QObject
{
public:
    // Application icons as image file data; may work on any thread.
    using ImageProvider = BerthixDockImageProvider;

    // Builds the whole page and renders the initial state.
    BerthixIconSettingsSurfaceController(BerthixIconSettingsState initialState, ImageProvider imageProvider,
                                         BerthixStylePreviewRenderer previewRenderer, QObject *parent = nullptr);
    ~BerthixIconSettingsSurfaceController() override;

    // Every intent of the page, synchronously; dropped while unset.
    std::function<void(const BerthixIconSettingsIntent &)> onIntent;

    // The page "berthix.icon-settings.root", built on the first call; the page stack becomes the target of the close
    // button.
    std::shared_ptr<QZPage> makeRootPage(QZPageStackWindowController *pageStack);
    // Nothing for a state equal to the one shown; else only the regions whose fields changed.
    void update(const BerthixIconSettingsState &state);
    // Every text again in the language shown now, without a new state.
    void refreshLocalization();
    // Asks for an image file (PNG, JPEG or "icns") in a sheet of the page's window and raises `setManualIcon` with
    // the chosen path; nothing when cancelled or while the page is in no window.
    void presentIconPicker(const QString &bundleID);

    // What the page shows, for hosts, scenes and tests.
    const BerthixIconSettingsState &state() const { return m_state; }
    // The page's root view; the page owns it once made.
    QZWorkspacePageView *pageView() const { return m_pageBody; }
    QZBlockingProgressOverlay *processingOverlay() const;
    BerthixIconSettingsPreviewStripView *previewStrip() const { return m_previewStrip; }
    BerthixIconSettingsAppListView *appList() const { return m_appList; }
    // The gallery in reading order.
    QList<BerthixIconStyleChoiceView *> styleCards() const { return m_styleCardOrder; }
    const QList<BerthixDockApp> &styleSampleApps() const { return m_styleSampleApps; }
    qint64 previewGeneration() const { return m_previewGeneration; }
    bool isPreviewRendering() const { return m_previewTask && !m_previewTask->isFinished(); }

private:
    struct PreviewInput
    {
        BerthixIconSettingsPreviewMode mode;
        std::optional<BerthixIconStyleID> style;
        BerthixIconSettingsDockPreview dockPreview;
        bool operator==(const PreviewInput &) const = default;
    };
    struct PreviewJob;

    void send(const BerthixIconSettingsIntent &intent);
    void buildUI();
    void updateMode();
    static QCoro::Task<bool> requestLeave(QPointer<BerthixIconSettingsSurfaceController> self);
    void closeClicked();

    // The global style workspace.
    void buildGlobalWorkspace();
    void buildStyleCards(QVBoxLayout *gallery);
    void updateGlobalWorkspace();
    // The texts that come from no state: titles of the selector and of the style cards.
    void localizeGlobalWorkspace();
    void generateDockPreview();
    void showPreview(const QList<BerthixDockPreviewItemSnapshot> &tiles, const BerthixIconSettingsDockPreview &preview,
                     qint64 iconRevision);
    static QCoro::Task<void> renderPreview(PreviewJob job, std::stop_token token);

    // The per-application workspace.
    void buildIndividualWorkspace();
    void updateIndividualWorkspace();
    // The search field's placeholder, the filter's titles and the rows' words.
    void localizeIndividualWorkspace();
    static QCoro::Task<void> pickIcon(QPointer<BerthixIconSettingsSurfaceController> self, QString bundleID);

    // Footer, banner and overlay.
    void rebuildFooter();
    void updateFooter();
    void updateBanner();
    void updateProgressOverlay();
    void primaryClicked();
    void restoreAllClicked();
    void undoClicked();
    static QCoro::Task<void> restoreAllAfterConfirmation(QPointer<BerthixIconSettingsSurfaceController> self);
    // The window the page's sheets go to; none while the page is not shown.
    QWidget *presentingWindow() const;

    ImageProvider m_imageProvider;
    BerthixStylePreviewRenderer m_previewRenderer;
    QZWorkspacePageView *m_pageBody;
    // Until the page takes it over.
    std::unique_ptr<QZWorkspacePageView> m_ownedPageBody;
    QWidget *m_topControls;
    QWidget *m_contentView;
    QWidget *m_footerHost;
    QPointer<QZPageStackWindowController> m_pageStack;
    std::shared_ptr<QZPage> m_rootPage;
    BerthixIconSettingsState m_state;
    bool m_hasRenderedState = false;
    std::optional<PlatformAsync::TaskHandle<void>> m_previewTask;
    qint64 m_previewGeneration = 0;
    std::optional<PreviewInput> m_previewInput;
    QList<BerthixDockApp> m_styleSampleApps;
    QTimer *m_undoExpiryTimer = nullptr;

    QZSegmentedSelector *m_modeSelector;
    QZInlineStatusBanner *m_banner;
    QZButton *m_bannerUndoButton;
    QWidget *m_globalWorkspace;
    QWidget *m_individualWorkspace;
    QZSegmentedSelector *m_previewSelector;
    BerthixIconSettingsPreviewStripView *m_previewStrip;
    QZTextLabel *m_previewStatus;
    QZStatusLineView *m_appliedStateLine;
    QZTextLabel *m_scopeLabel;
    QZSearchInputView *m_searchInput;
    QZSegmentedSelector *m_filterSelector;
    BerthixIconSettingsAppListView *m_appList;
    QZEmptyStateView *m_emptyState;
    QZButton *m_primaryButton;
    QZButton *m_restoreAllButton;
    QZButton *m_closeButton;
    QWidget *m_footer = nullptr;
    std::optional<BerthixIconSettingsMode> m_footerMode;
    // Owned here; while shown it is a child of the window it covers.
    QPointer<QZBlockingProgressOverlay> m_processingOverlay;
    QMap<BerthixIconStyleID, BerthixIconStyleChoiceView *> m_styleCards;
    QList<BerthixIconStyleChoiceView *> m_styleCardOrder;
};
