/*
 * Draws a status badge: a one-line caption label inside margins from the badge metrics, over a
 * rounded surface layer painted in paintEvent. update stores the tone and text and hands off to
 * updateAppearance, which turns the tone's colour into the label colour, a translucent fill and a
 * border, and picks the border width by the contrast setting. The restyle hook reruns
 * updateAppearance so the resolved colours follow later changes.
 */
#include "StatusBadge.h"

#include <QHBoxLayout>
#include <QPainter>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/RestyleHook.h>

QZStatusBadge::QZStatusBadge(const QString &text, QZStatusTone tone)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::StatusBadge metrics = tokens.component().statusBadge;
    m_label = new QZTextLabel(
        QString(), tokens.atom().text.style(QZTextRole::caption, QZTextTone::primary, QZTextEmphasis::strong),
        Qt::AlignLeading, 1);
    // The badge is announced as static text named by its text, and the label is hidden so the text
    // is not read twice.
    QZAccessibility::setRole(this, QAccessible::StaticText);
    QZAccessibility::setHidden(m_label, true);
    m_layer.cornerRadius = metrics.cornerRadius;
    auto *layout = new QHBoxLayout(this);
    const int horizontal = qRound(metrics.horizontalInset);
    const int vertical = qRound(metrics.verticalInset);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->addWidget(m_label);
    // Maximum lets the badge shrink to its text but not grow past its hint; the height stays
    // fixed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The hook also follows the display options, so increased contrast redraws the border.
    QZUIDesign::onRestyle(this, [this] { updateAppearance(); });
    // The label starts empty and gets its text here, so creation and later updates take the same
    // path.
    update(text, tone);
}

void QZStatusBadge::update(const QString &text, QZStatusTone tone)
{
    m_tone = tone;
    m_label->setText(text);
    setAccessibleName(text);
    updateAppearance();
}

void QZStatusBadge::updateAppearance()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    const QZComponentTokens::StatusBadge metrics = tokens.component().statusBadge;
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const CorvaneCoreUI::DynamicColor &color = QZStatusTones::color(m_tone, atom);
    m_label->setTextColor(color);
    m_layer.background = color.withAlphaComponent(atom.interaction.statusSurfaceOpacity).qzResolvedCGColor(appearance);
    m_layer.border = color.withAlphaComponent(atom.interaction.statusBorderOpacity).qzResolvedCGColor(appearance);
    m_layer.borderWidth =
        QZDisplayOptions::shared().increaseContrast() ? metrics.increasedContrastBorderWidth : metrics.borderWidth;
    QWidget::update();
}

void QZStatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_layer.paint(painter, rect());
}
