/*
 * Builds the sidebar's row widgets and the list delegate that paints behind them. A
 * NavigationCellView lays out a symbol label beside a title label and re-reads the
 * navigation-sidebar tokens for margins, spacing and symbol frame size on every restyle. It
 * recolours both labels whenever its selected state or the design changes. NavigationRowDelegate
 * draws only a row's selection fill and focus ring and takes the row height from the same tokens,
 * so the cell widget placed over each row supplies everything else. Token values given in points
 * are rounded to whole pixels by one helper.
 */
#include "NavigationSidebarViews.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/FocusRing.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <algorithm>
#include <cmath>

namespace CorvaneCoreUI {

namespace {

// Rounds to the nearest whole pixel, halves away from zero: 12.5 becomes 13 and 12.4 becomes 12.
int pixels(qreal points)
{
    return int(std::lround(points));
}

// Both corner radii are equal and measured in the rectangle's own units, not as a percentage of
// its size.
QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

NavigationCellView::NavigationCellView(const QString &title, const QString &systemSymbolName,
                                       std::function<void()> activation)
    : m_symbol(new QLabel)
    , m_title(new QZTextLabel(
          title, QZUIDesign::current().atom().text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium),
          Qt::AlignLeading, 1))
    , m_systemSymbolName(systemSymbolName)
    , m_activation(std::move(activation))
{
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setAccessibleName(title);
    setAccessibleName(title);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_symbol);
    layout->addWidget(m_title, 1);
    // A cell without an activation lets every mouse event through to the list beneath, so the
    // list's own click and selection handling works on item rows; only a cell with an activation
    // receives presses.
    if (!m_activation)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    // Re-reads the tokens on each restyle so margins, spacing and symbol frame follow the design
    // in force; the symbol is redrawn too, since a restyle can change its colour and size.
    QZUIDesign::onRestyle(this, [this, layout] {
        const QZComponentTokens::NavigationSidebar tokens = QZUIDesign::current().component().navigationSidebar;
        layout->setContentsMargins(pixels(tokens.contentInset), 0, pixels(tokens.contentInset), 0);
        layout->setSpacing(pixels(tokens.titleSpacing));
        m_symbol->setFixedSize(pixels(tokens.symbolFrameSize), pixels(tokens.symbolFrameSize));
        updateSymbolAppearance();
    });
}

QString NavigationCellView::title() const
{
    return m_title->text();
}

void NavigationCellView::setNavigationSelected(bool selected)
{
    // An unchanged state returns early, so repeated restores of the list's selection do not
    // re-render the symbol pixmap.
    if (m_isNavigationSelected == selected)
        return;
    m_isNavigationSelected = selected;
    updateSymbolAppearance();
}

// A selected row takes the selected symbol colour for both title and symbol; otherwise the title
// takes the primary text colour and the symbol the navigation colour. The tint is resolved for
// this widget's effective appearance and rendered at its device pixel ratio, so any change to
// either needs another call.
void NavigationCellView::updateSymbolAppearance()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const QZAtomicTokens::Symbol symbol = design.atom().symbol;
    m_title->setTextColor(m_isNavigationSelected ? symbol.selected.color : design.atom().text.primary);
    const QColor tint = (m_isNavigationSelected ? symbol.selected.color : symbol.navigation.color)
                            .qzResolvedCGColor(effectiveAppearance());
    m_symbol->setPixmap(QZSymbols::pixmap(m_systemSymbolName, pixels(design.component().navigationSidebar.symbolSize),
                                          tint, devicePixelRatioF()));
}

void NavigationCellView::mousePressEvent(QMouseEvent *event)
{
    if (!m_activation) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Accepting the press keeps it from reaching the list, so the footer row never changes the
    // list's selection.
    event->accept();
    m_activation();
}

void NavigationRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex & /*index*/) const
{
    const bool selected = option.state & QStyle::State_Selected;
    // The row the keyboard is on while the list has the focus.
    const bool focused = option.state & QStyle::State_HasFocus;
    // Rows neither selected nor focused paint nothing and leave the list's unfilled background
    // showing.
    if (!selected && !focused)
        return;
    const QZUIDesignTokens design = QZUIDesign::current();
    const QZComponentTokens::NavigationSidebar tokens = design.component().navigationSidebar;
    const QZAtomicTokens::Control control = design.atom().control;
    const Appearance appearance = effectiveAppearance();
    // The selection shape is the row shortened at top and bottom by the vertical inset: an inset
    // of 2 on a 32-pixel row gives a 28-pixel shape.
    const QRectF selection =
        QRectF(option.rect).adjusted(0, tokens.selectionVerticalInset, 0, -tokens.selectionVerticalInset);
    const QColor selectionColor = design.atom().interaction.selectionBackground.qzResolvedCGColor(appearance);
    // Saving and restoring keeps the antialiasing hint from leaking into later painting of other
    // items.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected)
        painter->fillPath(roundedRect(selection, tokens.selectionCornerRadius), selectionColor);
    if (focused) {
        const qreal width = control.focusedBorderWidth;
        const QColor focusColor = control.focusedBorderColor.qzResolvedCGColor(appearance);
        // On a selected row the ring lies inside the selection, clear of its edge, in a colour that stands out from
        // it: the selection can be filled in nearly the focus colour, and a ring of that colour would not show.
        const qreal inset = selected ? width * 3 / 2 : width / 2;
        const QColor color =
            selected ? QZFocusRing::colorOn(selectionColor, focusColor,
                                            design.atom().symbol.selected.color.qzResolvedCGColor(appearance))
                     : focusColor;
        // A stroke straddles its path, so an inset of half the width puts the ring's outer edge on
        // the selection edge. With width 2 the inset is 1 unselected and 3 selected, which leaves
        // a 2-pixel gap inside the selection. The radius shrinks by the same inset and stops at
        // zero, so the ring stays parallel to the rounded corners.
        painter->strokePath(roundedRect(selection.adjusted(inset, inset, -inset, -inset),
                                        std::max<qreal>(0, tokens.selectionCornerRadius - inset)),
                            QPen(color, width));
    }
    painter->restore();
}

QSize NavigationRowDelegate::sizeHint(const QStyleOptionViewItem & /*option*/, const QModelIndex & /*index*/) const
{
    // Width 0 leaves the width to the list; only the height comes from the row-height token,
    // rounded to pixels.
    return QSize(0, pixels(QZUIDesign::current().component().navigationSidebar.rowHeight));
}

} // namespace CorvaneCoreUI
