#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/PreviewComposition.h>

#include "../DockStrip/DockImageProvider.h"

class QZTextLabel;
class QMimeData;
class QScrollArea;
class BerthixHiddenDockItemCardView;

// The draft tiles that the running-only picture leaves out, as a scrollable row of cards under the dock editor, so
// they stay within reach while editing. Edits leave as draft indices through the hooks; the tray never changes the
// draft itself.
class BerthixHiddenDockItemsView : public QWidget
{
    Q_OBJECT

public:
    explicit BerthixHiddenDockItemsView(QWidget *parent = nullptr);

    std::function<void(qsizetype draftIndex)> onRemoveItem;
    std::function<void(qsizetype draftIndex, BerthixMoveDirection direction)> onMoveItem;
    std::function<void(qsizetype fromDraftIndex, qsizetype toDraftIndex)> onMoveItemToIndex;
    // Handed to the cards made from now on.
    BerthixDockImageProvider imageProvider;

    // Replaces every card, and writes the heading in the language in force.
    void update(const QList<BerthixHiddenDockItemSnapshot> &items, qsizetype draftItemCount,
                const QSet<QString> &runningBundleIDs);
    using QWidget::update;

    const QList<BerthixHiddenDockItemCardView *> &cards() const { return m_cards; }
    QWidget &document() const { return *m_document; }

    // Whether a drag may be dropped here: only a tray card's drag that this process started.
    bool acceptsDrag(const QMimeData *mimeData, bool isFromThisProcess) const;
    // Moves the dragged card to the gap under the point, given in the document's coordinates; false when refused.
    bool performDrop(const QMimeData *mimeData, QPointF documentPoint, bool isFromThisProcess);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void layoutParts();

    QZTextLabel *m_titleLabel;
    QScrollArea *m_scrollArea;
    QWidget *m_document;
    QList<BerthixHiddenDockItemCardView *> m_cards;
    QList<BerthixHiddenDockItemSnapshot> m_items;
    qsizetype m_draftItemCount = 0;
};
