/*
 * Draws the two kinds of rows in the profile sidebar. A profile row holds a card view. While
 * selected, it paints a rounded surface with a bar at its left edge, and a focus ring around
 * itself while it also shows focus. The add row paints its own card-like surface and a framed plus
 * symbol, and lays out a title and a detail line beside them. Both rows share the surface geometry
 * and drawing helpers in the anonymous namespace, and both report left presses through onPressed.
 * Design tokens and colours are read again on every paint and layout, so a restyle or appearance
 * change shows at the next repaint.
 */
#include "ProfileSidebarRows.h"

#include <QtCore/QtMath>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/FocusRing.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "ProfileSidebarCellView.h"

#include <algorithm>

namespace {

QColor resolved(const CorvaneCoreUI::DynamicColor &color)
{
    // Resolved against the appearance in force at call time, so a colour taken during a paint
    // follows light and dark switches.
    return color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
}

// The room beside a card for its focus ring and the gap inside the ring.
int focusRingRoom()
{
    // Twice the focused border width, rounded up to whole pixels; for example, a width of 1.5
    // gives 3.
    return qCeil(2 * QZUIDesign::current().atom().control.focusedBorderWidth);
}

// Row surfaces stand in from the row's edges by the focus ring's room, and at least half a compact spacing from the
// top and bottom: the ring of a focused card then lies on the sidebar's own ground, where it stands out from what is
// inside and outside it alike, and nothing in the card moves when it comes or goes.
QRectF surfaceRect(const QWidget &row)
{
    const double halo = focusRingRoom();
    // The larger of half the compact spacing and the ring room: compact 8 with room 3 gives 4,
    // while compact 4 with room 3 gives 3.
    const double vertical = std::max(QZUIDesign::current().atom().layout.compact / 2, halo);
    return QRectF(row.rect()).adjusted(halo, vertical, -halo, -vertical);
}

void paintSurface(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &border, double borderWidth)
{
    const double radius = QZUIDesign::current().component().choiceCard.cornerRadius;
    const double half = borderWidth / 2;
    QPainterPath path;
    // Insetting by half the stroke keeps the whole stroke inside rect; a border width of 2 insets
    // each side by 1.
    path.addRoundedRect(rect.adjusted(half, half, -half, -half), radius, radius);
    painter.fillPath(path, fill);
    // A zero width leaves a fill with no outline.
    if (borderWidth > 0)
        painter.strokePath(path, QPen(border, borderWidth));
}

} // namespace

BerthixProfileSidebarRowView::BerthixProfileSidebarRowView(QWidget *parent)
    : QWidget(parent)
    , m_cell(new BerthixProfileSidebarCellView(this))
{
}

void BerthixProfileSidebarRowView::setSelected(bool isSelected)
{
    // Repaints only on a real change.
    if (isSelected == m_isSelected)
        return;
    m_isSelected = isSelected;
    QWidget::update();
}

void BerthixProfileSidebarRowView::setShowsFocus(bool showsFocus)
{
    if (showsFocus == m_showsFocus)
        return;
    m_showsFocus = showsFocus;
    QWidget::update();
}

void BerthixProfileSidebarRowView::paintEvent(QPaintEvent *)
{
    // An unselected row paints nothing of its own, so the focus ring is drawn only on a selected
    // row.
    if (!m_isSelected)
        return;
    const QZUIDesignTokens design = QZUIDesign::current();
    const QZAtomicTokens::Interaction &interaction = design.atom().interaction;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface = surfaceRect(*this);
    paintSurface(painter, surface, resolved(interaction.selectionSurface), resolved(interaction.selectionBorder),
                 design.component().choiceCard.selectedBorderWidth);
    const double tight = design.atom().layout.tight;
    const double radius = design.atom().surface.emphasizedBorderWidth;
    QPainterPath indicator;
    // A bar as wide as the tight spacing, inset by it at top and bottom, at the surface's left
    // edge; with tight 4 and a surface 60 high it is 4 by 52.
    indicator.addRoundedRect(QRectF(surface.left(), surface.top() + tight, tight, surface.height() - 2 * tight), radius,
                             radius);
    painter.fillPath(indicator, resolved(interaction.selectionIndicator));
    // Round the card, on the ground beside it: the selection's border may have the focus colour itself (in the dark
    // appearance), so a ring on or just inside it would barely change the card.
    if (m_showsFocus)
        QZFocusRing::drawAround(painter, this, rect());
}

// The card's parts stand where the surface is, clear of the room beside it kept for the focus ring.
void BerthixProfileSidebarRowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Inset horizontally by the same room as surfaceRect's sides, but not vertically, so the cell
    // spans the row's full height.
    m_cell->setGeometry(rect().adjusted(focusRingRoom(), 0, -focusRingRoom(), 0));
}

void BerthixProfileSidebarRowView::mousePressEvent(QMouseEvent *event)
{
    // Every press is accepted so it does not reach the parent; only a left press calls onPressed.
    if (event->button() == Qt::LeftButton && onPressed)
        onPressed();
    event->accept();
}

void BerthixProfileSidebarRowView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The resolved colours are taken again at the repaint.
    if (event->type() == QEvent::PaletteChange)
        QWidget::update();
}

BerthixProfileSidebarAddRowView::BerthixProfileSidebarAddRowView(QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(new QZTextLabel(
          QString(),
          QZUIDesign::current().atom().text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium),
          Qt::AlignLeading, 1, this))
    , m_detailLabel(new QZTextLabel(QString(),
                                    QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::secondary),
                                    Qt::AlignLeading, 1, this))
{
    setObjectName(QStringLiteral("Berthix.ProfileSidebar.AddRow"));
    // The labels start with empty text; this call fills them and sets the enabled look and layout
    // before the row is first shown.
    update(true);
    // A text size chosen while the row shows changes its lines' heights without resizing it.
    QZUIDesign::onRestyle(this, [this] { layoutParts(); });
}

void BerthixProfileSidebarAddRowView::update(bool isEnabled)
{
    using BerthixL10n::Key;
    m_isAddEnabled = isEnabled;
    // The title also serves as the tooltip and accessible name.
    const QString title = BerthixL10n::text(Key::mainProfileAdd);
    m_titleLabel->setText(title);
    m_detailLabel->setText(BerthixL10n::text(Key::mainProfileAddDetail));
    setToolTip(title);
    setAccessibleName(title);
    setEnabled(isEnabled);
    updateAppearance();
    layoutParts();
}

QRectF BerthixProfileSidebarAddRowView::symbolFrame() const
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const double side = design.component().settingsRow.symbolFrameSize;
    // A square at the standard spacing from the left edge, centred vertically.
    return QRectF(design.atom().layout.standard, (height() - side) / 2, side, side);
}

void BerthixProfileSidebarAddRowView::layoutParts()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const QZAtomicTokens::Layout layout = design.atom().layout;
    const QRectF symbol = symbolFrame();
    const double leading = symbol.right() + design.component().settingsRow.contentSpacing;
    // Reserves the standard spacing, a small symbol and the compact spacing at the right edge.
    const double trailing = width() - (layout.standard + design.atom().symbol.small + layout.compact);
    // Clamped for narrow rows: with leading 60 and trailing 50, the width would be -10 and becomes
    // 0.
    const int textWidth = std::max(qRound(trailing - leading), 0);
    const int titleHeight = m_titleLabel->sizeHint().height();
    const int detailHeight = m_detailLabel->sizeHint().height();
    // Title and detail are centred as a stacked pair; a height of 64 with lines of 20 and 16 puts
    // the title at 14.
    const int top = (height() - titleHeight - detailHeight) / 2;
    m_titleLabel->setGeometry(qRound(leading), top, textWidth, titleHeight);
    m_detailLabel->setGeometry(qRound(leading), top + titleHeight, textWidth, detailHeight);
}

void BerthixProfileSidebarAddRowView::updateAppearance()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    // The labels are child widgets, which the painter opacity in paintEvent does not reach, so
    // their dimming is carried in the text colour's alpha.
    const double alpha = m_isAddEnabled ? 1.0 : design.atom().interaction.disabledOpacity;
    m_titleLabel->setTextColor(design.atom().text.color(QZTextTone::primary).withAlphaComponent(alpha));
    m_detailLabel->setTextColor(design.atom().text.color(QZTextTone::secondary).withAlphaComponent(alpha));
    QWidget::update();
}

void BerthixProfileSidebarAddRowView::paintEvent(QPaintEvent *)
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const QZAtomicTokens::Surface &surface = design.atom().surface;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dims everything this paint draws: the surface, the symbol frame and the plus.
    painter.setOpacity(m_isAddEnabled ? 1.0 : design.atom().interaction.disabledOpacity);
    const QColor border = resolved(surface.borderColor.withAlphaComponent(surface.borderOpacity));
    paintSurface(painter, surfaceRect(*this), resolved(surface.elevatedBackground), border,
                 design.component().choiceCard.borderWidth);

    const QRectF frame = symbolFrame();
    QPainterPath symbolSurface;
    symbolSurface.addRoundedRect(frame, surface.controlCornerRadius, surface.controlCornerRadius);
    painter.fillPath(symbolSurface, resolved(surface.subtleBackground));
    painter.strokePath(symbolSurface, QPen(border, surface.borderWidth));
    const double side = design.component().settingsRow.symbolSize;
    // Drawn at the device pixel ratio so the symbol stays sharp, then centred in the frame.
    const QPixmap plus = QZSymbols::pixmap(QZSymbolName(u"plus"), qRound(side),
                                           resolved(design.atom().interaction.accent), devicePixelRatioF());
    painter.drawPixmap(QPointF(frame.center().x() - side / 2, frame.center().y() - side / 2), plus);
}

void BerthixProfileSidebarAddRowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void BerthixProfileSidebarAddRowView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onPressed)
        onPressed();
    event->accept();
}

void BerthixProfileSidebarAddRowView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Besides repainting, this recomputes the label colours, which are set on the labels rather
    // than drawn here.
    if (event->type() == QEvent::PaletteChange)
        updateAppearance();
}
