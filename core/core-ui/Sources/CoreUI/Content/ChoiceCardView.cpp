/*
 * Wraps a content view in a padded card whose surface and accessibility follow its selection. The
 * constructor reads the card tokens once, for corner radius, inset and minimum height. update sets
 * the role, name and selection. selectableSurfaceStateDidChange recomputes the layer's colours and
 * border width and repaints, and paintSurface and focusRingPath draw from that layer.
 */
#include "ChoiceCardView.h"

#include <QPainter>
#include <QVBoxLayout>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

QZChoiceCardView::QZChoiceCardView(QWidget *contentView, const QString &accessibilityLabel, QZChoiceCardDensity density)
    : m_contentView(contentView)
    , m_accessibilityText(accessibilityLabel)
    , m_density(density)
{
    const QZComponentTokens::ChoiceCard card = QZUIDesign::current().component().choiceCard;
    m_layer.cornerRadius = card.cornerRadius;
    const bool compact = density == QZChoiceCardDensity::compact;
    const int inset = qRound(compact ? card.compactContentInset : card.contentInset);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(contentView);
    setMinimumHeight(qRound(compact ? card.compactMinimumHeight : card.minimumHeight));
    // A new card starts unselected and interactive.
    update(false, true, accessibilityLabel);
}

void QZChoiceCardView::update(bool isSelected, bool isInteractive, const std::optional<QString> &accessibilityLabel)
{
    // A label passed here is stored, so later updates that pass none keep it.
    if (accessibilityLabel)
        m_accessibilityText = *accessibilityLabel;
    setInteractive(isInteractive);
    QZAccessibility::setRole(this, isInteractive ? QAccessible::RadioButton : QAccessible::Grouping);
    setAccessibleName(m_accessibilityText);
    setSelected(isSelected);
    if (!isInteractive) {
        // In the grouping role the value is cleared and the selection is reported as false, even
        // when isSelected is true.
        QZAccessibility::setValue(this, QVariant());
        QZAccessibility::setSelected(this, false);
    }
}

void QZChoiceCardView::selectableSurfaceStateDidChange(const QZSelectableSurfaceState &state)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    const QZComponentTokens::ChoiceCard card = tokens.component().choiceCard;
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    // A selected card uses the selection surface. Otherwise it uses the subtle background while an
    // interaction surface is shown and the elevated one when not, at the alpha the state gives.
    if (state.isSelected) {
        m_layer.background = atom.interaction.selectionSurface.qzResolvedCGColor(appearance);
    } else {
        m_layer.background =
            (state.showsInteractionSurface() ? atom.surface.subtleBackground : atom.surface.elevatedBackground)
                .withAlphaComponent(state.interactionAlpha())
                .qzResolvedCGColor(appearance);
    }
    m_layer.border =
        (state.isSelected ? atom.interaction.selectionBorder : atom.surface.borderColor).qzResolvedCGColor(appearance);
    // A selected card draws the selected border width, any other card the plain one.
    m_layer.borderWidth = state.isSelected ? card.selectedBorderWidth : card.borderWidth;
    // The QWidget overload is named because this class's own update takes selection arguments.
    QWidget::update();
}

void QZChoiceCardView::paintSurface(QPainter &painter)
{
    m_layer.paint(painter, rect());
}

QPainterPath QZChoiceCardView::focusRingPath() const
{
    // The focus ring always follows the plain border width, whether the card is selected or not.
    return m_layer.path(rect(), QZUIDesign::current().component().choiceCard.borderWidth);
}
