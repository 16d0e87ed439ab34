/*
 * Shows the hidden draft tiles as one horizontal row of cards inside a scroll area, under a
 * heading. `update` rebuilds every card from snapshots, and `layoutParts` places the heading, the
 * scroll area and the cards using the current design tokens. Drags are checked by `acceptsDrag`,
 * and `performDrop` turns the drop point into a gap between cards and then into a draft index.
 * Every edit leaves through the `on…` hooks as draft indices. `m_items` and `m_cards` are filled
 * together, so that position `i` in one matches position `i` in the other.
 */
#include "HiddenDockItemsView.h"

#include <QtGui/QDragEnterEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <CoreUI/Components/ClearScrollArea.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>
#include <cmath>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "../DockStrip/DockDragSupport.h"
#include "HiddenDockItemCardView.h"

// `m_document` is created without a parent and is then handed to the scroll area through
// `setClearScrollDocument`.
BerthixHiddenDockItemsView::BerthixHiddenDockItemsView(QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(new QZTextLabel(
          BerthixL10n::text(BerthixL10n::Key::hiddenDockItemsTitle),
          QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::secondary, QZTextEmphasis::medium),
          Qt::AlignLeading, 1, this))
    , m_scrollArea(new QScrollArea(this))
    , m_document(new QWidget)
{
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row is one card high and the widget's height is fixed by `sizeHint`, so vertical
    // scrolling is never needed.
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // `layoutParts` sizes the document itself, to the width of the card row.
    m_scrollArea->setWidgetResizable(false);
    CorvaneCoreUI::setClearScrollDocument(m_scrollArea, m_document);
    setAcceptDrops(true);
    // The fixed vertical policy keeps the height at `sizeHint`, which is exactly tall enough for
    // the heading and one card.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BerthixHiddenDockItemsView::update(const QList<BerthixHiddenDockItemSnapshot> &items, qsizetype draftItemCount,
                                        const QSet<QString> &runningBundleIDs)
{
    // The heading is written again with the cards, so that the main window's redraw after a change of language
    // reaches it too.
    m_titleLabel->setText(BerthixL10n::text(BerthixL10n::Key::hiddenDockItemsTitle));
    m_items = items;
    m_draftItemCount = draftItemCount;
    // The old cards are deleted, and with them the closures that captured their draft indices.
    qDeleteAll(m_cards);
    m_cards.clear();
    // Guards the card closures: a hook that fires after the tray is gone does nothing.
    QPointer<BerthixHiddenDockItemsView> tray(this);
    for (const BerthixHiddenDockItemSnapshot &snapshot : items) {
        const std::optional<BerthixDockApp> app = snapshot.item.asDockApp();
        const bool isRunning = app && runningBundleIDs.contains(app->bundleID());
        auto *card = new BerthixHiddenDockItemCardView(snapshot, draftItemCount, isRunning, imageProvider, m_document);
        // The card reports its position in the draft, not its position in the tray, so hidden gaps
        // between draft indices are kept.
        const qsizetype draftIndex = snapshot.draftIndex;
        card->onRemove = [tray, draftIndex] {
            if (tray && tray->onRemoveItem)
                tray->onRemoveItem(draftIndex);
        };
        card->onMove = [tray, draftIndex](BerthixMoveDirection direction) {
            if (tray && tray->onMoveItem)
                tray->onMoveItem(draftIndex, direction);
        };
        // Cards are created after the document may already be visible, and a child added then
        // stays hidden until shown.
        card->show();
        m_cards.append(card);
    }
    updateGeometry();
    layoutParts();
}

QSize BerthixHiddenDockItemsView::sizeHint() const
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    // Heading row plus three tight gaps plus one card. For example, with small 16 and tight 4 the
    // height is 16 + 12 + 54 = 82.
    const double height = atom.symbol.small + 3 * atom.layout.tight + BerthixHiddenDockItemCardView::height;
    return QSize(-1, static_cast<int>(std::ceil(height)));
}

QSize BerthixHiddenDockItemsView::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void BerthixHiddenDockItemsView::layoutParts()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const double tight = atom.layout.tight;
    const double compact = atom.layout.compact;
    const double small = atom.symbol.small;
    const double w = width();
    const double h = height();
    // The heading sits one tight gap below the top, inset by compact on both sides. Its width is
    // clamped at zero for very narrow widgets.
    m_titleLabel->setGeometry(QRectF(compact, tight, std::max(w - 2 * compact, 0.0), small).toRect());
    // The scroll area starts below the heading and its gap, and leaves one tight gap at the
    // bottom. At the `sizeHint` height this leaves exactly one card's height.
    m_scrollArea->setGeometry(QRectF(compact, 2 * tight + small, std::max(w - 2 * compact, 0.0),
                                     std::max(h - (2 * tight + small) - tight, 0.0))
                                  .toRect());
    // With compact 8 the stride is 218, so three cards sit at x 0, 218 and 436, and the row is
    // 3·218 − 8 = 646 wide, with no gap after the last card.
    const double stride = BerthixHiddenDockItemCardView::width + compact;
    for (qsizetype index = 0; index < m_cards.size(); ++index)
        m_cards[index]->setGeometry(static_cast<int>(std::round(static_cast<double>(index) * stride)), 0,
                                    BerthixHiddenDockItemCardView::width, BerthixHiddenDockItemCardView::height);
    const double rowWidth = std::max(static_cast<double>(m_cards.size()) * stride - compact, 0.0);
    // The document is never narrower than the viewport, so a short row still fills the visible
    // area.
    m_document->resize(static_cast<int>(std::max<double>(m_scrollArea->viewport()->width(), rowWidth)),
                       BerthixHiddenDockItemCardView::height);
}

void BerthixHiddenDockItemsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void BerthixHiddenDockItemsView::paintEvent(QPaintEvent *)
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), atom.surface.cardCornerRadius, atom.surface.cardCornerRadius);
    painter.fillPath(background, atom.surface.subtleBackground.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
}

bool BerthixHiddenDockItemsView::acceptsDrag(const QMimeData *mimeData, bool isFromThisProcess) const
{
    return BerthixDockDragSupport::acceptedDraftPayload(mimeData, isFromThisProcess,
                                                        BerthixDockDragSource::hiddenDraftTray, m_draftItemCount)
        .has_value();
}

bool BerthixHiddenDockItemsView::performDrop(const QMimeData *mimeData, QPointF documentPoint, bool isFromThisProcess)
{
    const std::optional<BerthixDockDragPayload> payload = BerthixDockDragSupport::acceptedDraftPayload(
        mimeData, isFromThisProcess, BerthixDockDragSource::hiddenDraftTray, m_draftItemCount);
    // The drop is refused when there are no cards, because the target is computed from
    // `m_items.last()` below.
    if (!payload || m_cards.isEmpty())
        return false;
    // The gap is placed before the first card whose centre lies right of the point. When no card's
    // centre does, the gap is after the last card.
    qsizetype gap = m_cards.size();
    for (qsizetype index = 0; index < m_cards.size(); ++index) {
        if (QRectF(m_cards[index]->geometry()).center().x() > documentPoint.x()) {
            gap = index;
            break;
        }
    }
    // Maps the gap to a draft index. With hidden draft indices 2, 5 and 9, a gap of 1 targets 5. A
    // drop past every card targets min(10, draftItemCount).
    const qsizetype target =
        gap < m_items.size() ? m_items[gap].draftIndex : std::min(m_items.last().draftIndex + 1, m_draftItemCount);
    if (onMoveItemToIndex)
        onMoveItemToIndex(*payload->sourceIndex(), target);
    return true;
}

// Qt names a drag's source widget only when the drag began in this process.
void BerthixHiddenDockItemsView::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering runs the same check as moving, so the drag is accepted or refused from its first
    // event.
    dragMoveEvent(event);
}

void BerthixHiddenDockItemsView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrag(event->mimeData(), event->source() != nullptr)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void BerthixHiddenDockItemsView::dropEvent(QDropEvent *event)
{
    // The point is mapped into the document's coordinates, which follow horizontal scrolling, so
    // it can be compared with the card geometries.
    const QPointF documentPoint = m_document->mapFrom(this, event->position());
    if (performDrop(event->mimeData(), documentPoint, event->source() != nullptr)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}
