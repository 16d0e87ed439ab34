/*
 * Builds a selection card from a vertical stack of symbol, title and detail, and paints its
 * rounded background and border from the design tokens. The base surface reports each state or
 * design change to selectableSurfaceStateDidChange. That hook resolves colours for the current
 * appearance into m_look and re-renders the symbol. paintSurface and focusRingPath then draw from
 * m_look. update only sets the texts, the accessible name and the selected flag.
 */
#include "SelectionCardView.h"

#include <QLabel>
#include <QPainter>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/SymbolRendering.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

QZSelectionCardView::QZSelectionCardView(const QString &title, const std::optional<QString> &detail,
                                         const std::optional<QString> &systemSymbolName, QWidget *parent)
    : QZSelectableSurfaceView(parent)
    , m_symbolName(systemSymbolName)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    const QZComponentTokens::SelectionCard card = tokens.component().selectionCard;
    m_symbolView = new QLabel;
    // Labels start empty; the update call at the end fills them.
    m_titleLabel = new QZTextLabel(QString(), atom.text.style(QZTextRole::title), Qt::AlignHCenter, 1);
    m_detailLabel = new QZTextLabel(QString(), atom.text.style(QZTextRole::caption, QZTextTone::secondary),
                                    Qt::AlignHCenter, card.detailMaximumNumberOfLines);
    m_cornerRadius = card.cornerRadius;
    QZAccessibility::setRole(this, QAccessible::Button);

    m_symbolView->setObjectName(QStringLiteral("CoreSelectionCard.Symbol"));
    m_symbolView->setAlignment(Qt::AlignCenter);
    // The symbol box is fixed at the large symbol size, while the glyph is rendered at the
    // standard size.
    m_symbolView->setFixedSize(int(atom.symbol.large), int(atom.symbol.large));
    m_symbolView->setHidden(!systemSymbolName);
    // The symbol stays out of the accessibility tree; the card's accessible name carries its text.
    QZAccessibility::setHidden(m_symbolView, true);

    auto *stack = new CorvaneCoreUI::StackLayout(Qt::Vertical, this);
    stack->setStackAlignment(CorvaneCoreUI::StackLayout::Alignment::center);
    stack->setSpacing(int(card.contentSpacing));
    const int inset = int(card.contentInset);
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->addWidget(m_symbolView);
    stack->addWidget(m_titleLabel);
    stack->addWidget(m_detailLabel);
    setMinimumHeight(int(card.minimumHeight));

    // Through setSelected this also runs the base refresh and so the overridden hook, which gives
    // m_look its first values.
    update(title, detail, false);
}

void QZSelectionCardView::update(const QString &title, const std::optional<QString> &detail, bool isSelected)
{
    m_titleLabel->setText(title);
    m_detailLabel->setText(detail.value_or(QString()));
    m_detailLabel->setHidden(!detail || detail->isEmpty());
    setAccessibleName(QZAccessibility::composedLabel({title, detail.value_or(QString())}));
    setSelected(isSelected);
}

void QZSelectionCardView::selectableSurfaceStateDidChange(const QZSelectableSurfaceState &state)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const auto resolved = [&](const CorvaneCoreUI::DynamicColor &color) { return color.qzResolvedCGColor(appearance); };
    const QZSymbolAtomStyle symbolStyle{state.isSelected ? atom.interaction.selectionIndicator
                                                         : atom.symbol.content.color};
    // A selected card uses the selection surface at full alpha. Otherwise a hovered or pressed
    // card shows the subtle background and a resting one the elevated background. The unselected
    // colour is then multiplied by interactionAlpha: alpha 1 with a pressed opacity of 0.8 gives
    // 0.8.
    QColor background = resolved(state.isSelected                  ? atom.interaction.selectionSurface
                                 : state.showsInteractionSurface() ? atom.surface.subtleBackground
                                                                   : atom.surface.elevatedBackground);
    if (!state.isSelected)
        background.setAlphaF(background.alphaF() * state.interactionAlpha());
    m_look = {
        .background = background,
        .border = resolved(state.isSelected ? atom.interaction.selectionBorder : atom.surface.borderColor),
        .borderWidth = tokens.component().selectionCard.borderWidth,
        .symbolTint = resolved(symbolStyle.color),
    };
    // Reread so a live design change also updates the corners.
    m_cornerRadius = tokens.component().selectionCard.cornerRadius;
    if (m_symbolName)
        QZSymbolRendering::apply(*m_symbolName, atom.symbol.standard, symbolStyle, m_symbolView);
    QWidget::update();
}

QPainterPath QZSelectionCardView::cardPath(qreal inset) const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_cornerRadius, m_cornerRadius);
    return path;
}

void QZSelectionCardView::paintSurface(QPainter &painter)
{
    // Inset by half the border so the stroke lies within the bounds: with a border of 1, the path
    // sits 0.5 in and the stroke covers 0 to 1.
    const QPainterPath path = cardPath(m_look.borderWidth / 2);
    painter.fillPath(path, m_look.background);
    if (m_look.borderWidth > 0)
        painter.strokePath(path, QPen(m_look.border, m_look.borderWidth));
}

QPainterPath QZSelectionCardView::focusRingPath() const
{
    // Inset by the full border, so the base's clipped ring lies just inside the border stroke.
    return cardPath(m_look.borderWidth);
}
