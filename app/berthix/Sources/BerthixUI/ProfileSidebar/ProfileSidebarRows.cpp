#include "ProfileSidebarRows.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "ProfileSidebarCellView.h"

namespace {

QColor resolved(const CorvaneCoreUI::DynamicColor &color)
{
    return color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
}

// Row surfaces stand half a compact spacing in from the row's top and bottom.
QRectF surfaceRect(const QWidget &row)
{
    const double inset = QZUIDesign::current().atom().layout.compact / 2;
    return QRectF(row.rect()).adjusted(0, inset, 0, -inset);
}

void paintSurface(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &border, double borderWidth)
{
    const double radius = QZUIDesign::current().component().choiceCard.cornerRadius;
    const double half = borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(half, half, -half, -half), radius, radius);
    painter.fillPath(path, fill);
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
    if (!m_isSelected)
        return;
    const QZUIDesignTokens design = QZUIDesign::current();
    const QZAtomicTokens::Interaction &interaction = design.atom().interaction;
    const QZAtomicTokens::Control &control = design.atom().control;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF surface = surfaceRect(*this);
    // The selection's border already has the focus colour, and a ring on it or round it would barely change the card:
    // the focused card, its indicator with it, draws in from its edge, where the background now shows, and its border
    // becomes the ring.
    double borderWidth = design.component().choiceCard.selectedBorderWidth;
    double inset = 0;
    if (m_showsFocus) {
        borderWidth = control.focusedBorderWidth;
        inset = borderWidth;
        surface.adjust(inset, inset, -inset, -inset);
    }
    paintSurface(painter, surface, resolved(interaction.selectionSurface), resolved(interaction.selectionBorder),
                 borderWidth);
    const double tight = design.atom().layout.tight;
    const double radius = design.atom().surface.emphasizedBorderWidth;
    QPainterPath indicator;
    indicator.addRoundedRect(QRectF(inset, tight, tight, height() - 2 * tight), radius, radius);
    painter.fillPath(indicator, resolved(interaction.selectionIndicator));
}

void BerthixProfileSidebarRowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_cell->setGeometry(rect());
}

void BerthixProfileSidebarRowView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && onPressed)
        onPressed();
    event->accept();
}

void BerthixProfileSidebarRowView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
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
    update(true);
    // A text size chosen while the row shows changes its lines' heights without resizing it.
    QZUIDesign::onRestyle(this, [this] { layoutParts(); });
}

void BerthixProfileSidebarAddRowView::update(bool isEnabled)
{
    using BerthixL10n::Key;
    m_isAddEnabled = isEnabled;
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
    return QRectF(design.atom().layout.standard, (height() - side) / 2, side, side);
}

void BerthixProfileSidebarAddRowView::layoutParts()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const QZAtomicTokens::Layout layout = design.atom().layout;
    const QRectF symbol = symbolFrame();
    const double leading = symbol.right() + design.component().settingsRow.contentSpacing;
    const double trailing = width() - (layout.standard + design.atom().symbol.small + layout.compact);
    const int textWidth = std::max(qRound(trailing - leading), 0);
    const int titleHeight = m_titleLabel->sizeHint().height();
    const int detailHeight = m_detailLabel->sizeHint().height();
    const int top = (height() - titleHeight - detailHeight) / 2;
    m_titleLabel->setGeometry(qRound(leading), top, textWidth, titleHeight);
    m_detailLabel->setGeometry(qRound(leading), top + titleHeight, textWidth, detailHeight);
}

void BerthixProfileSidebarAddRowView::updateAppearance()
{
    const QZUIDesignTokens design = QZUIDesign::current();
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
    if (event->type() == QEvent::PaletteChange)
        updateAppearance();
}
