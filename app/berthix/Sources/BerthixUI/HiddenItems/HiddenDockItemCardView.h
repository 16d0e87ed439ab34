/*
 * Declares the fixed-size card that the hidden-items tray makes for each hidden draft tile, built
 * from one snapshot together with the draft's item count and whether the app is running. The owner
 * sets `onRemove` and `onMove` after construction, and the card calls them from its own buttons.
 * The icon arrives later through the static `loadIcon` coroutine, whose handle is kept in
 * `m_imageTask`. Mouse press, move and release, with `m_pressPoint`, lead to `startDrag`.
 */
#pragma once

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <stop_token>

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/PreviewComposition.h>
#include <PlatformAsync/TaskHandle.h>

#include "../DockStrip/DockImageProvider.h"

namespace BerthixL10n {
enum class Key;
}

class QZTextLabel;
class QToolButton;

// One hidden draft tile in the tray: its icon, name and draft position, buttons that move it a place or remove it,
// and a drag that reorders it among the hidden tiles.
class BerthixHiddenDockItemCardView : public QWidget
{
    Q_OBJECT

public:
    // Card size in pixels. The tray places cards at this width plus a compact gap, and both the
    // tray's row height and its size hint come from this height.
    static constexpr int width = 210;
    static constexpr int height = 54;

    BerthixHiddenDockItemCardView(BerthixHiddenDockItemSnapshot snapshot, qsizetype draftItemCount, bool isRunning,
                                  const BerthixDockImageProvider &imageProvider, QWidget *parent = nullptr);
    ~BerthixHiddenDockItemCardView() override;

    // Set by the tray after construction. The tray's closures capture the card's draft index and a
    // guarded pointer to the tray.
    std::function<void()> onRemove;
    std::function<void(BerthixMoveDirection)> onMove;

    const BerthixHiddenDockItemSnapshot &snapshot() const { return m_snapshot; }
    const QString &title() const { return m_title; }
    const QString &subtitle() const { return m_subtitle; }
    QToolButton &leftButton() const { return *m_leftButton; }
    QToolButton &rightButton() const { return *m_rightButton; }
    QToolButton &removeButton() const { return *m_removeButton; }
    const QImage &icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QToolButton *makeButton(const QString &symbolName, BerthixL10n::Key label);
    void updateAppearance();
    void startDrag();

    // Static and handed a QPointer rather than `this`, so the coroutine can tell that the card was
    // destroyed while the image was loading. The provider and app are taken by value.
    static QCoro::Task<void> loadIcon(QPointer<BerthixHiddenDockItemCardView> card, BerthixDockImageProvider provider,
                                      BerthixDockApp app, std::stop_token token);

    BerthixHiddenDockItemSnapshot m_snapshot;
    QString m_title;
    QString m_subtitle;
    QImage m_icon;
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_subtitleLabel;
    QToolButton *m_leftButton;
    QToolButton *m_rightButton;
    QToolButton *m_removeButton;
    QRectF m_iconFrame;
    std::optional<QPointF> m_pressPoint;
    // Handle of the icon load, when one has been started.
    std::optional<PlatformAsync::TaskHandle<void>> m_imageTask;
};
