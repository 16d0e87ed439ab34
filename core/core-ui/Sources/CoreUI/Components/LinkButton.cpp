/*
 * Provides two push-button variants whose look comes from the native control style helpers. The
 * link button drops its border, and its restyle handler sets the content tint to the current
 * accent and then refreshes the symbol, because the symbol is drawn in that tint. The toolbar
 * button keeps the native frame and only refreshes its symbol on restyle. Both take their title or
 * symbol through update, which also sets the accessible name.
 */
#include "LinkButton.h"

#include <QPainter>

#include <CoreUI/Components/ButtonStyle.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/FocusRing.h>
#include <CoreUI/Style/NativeControlStyle.h>
#include <CoreUI/Style/RestyleHook.h>

QZLinkButton::QZLinkButton(const QString &title, const std::optional<QString> &systemSymbolName,
                           QZControlDensity density, QWidget *parent)
    : QPushButton(parent)
{
    QZNativeControlStyle::prepareNativeButtonControl(this, density);
    QZNativeControlStyle::prepareBorderlessButtonControl(this);
    QZButtonStyle::setSystemSymbol(systemSymbolName, this);
    // The symbol takes the tint's colour, so both are applied again together.
    QZUIDesign::onRestyle(this, [this] {
        const CorvaneCoreUI::DynamicColor accent = QZUIDesign::current().atom().interaction.accent;
        QZButtonStyle::setContentTintColor(this, accent.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
        QZButtonStyle::refreshSystemSymbol(this);
    });
    // Sets both the text and the accessible name from the title.
    update(title);
}

void QZLinkButton::update(const QString &title)
{
    setText(title);
    setAccessibleName(title);
}

void QZLinkButton::update(const std::optional<QString> &systemSymbolName)
{
    QZButtonStyle::setSystemSymbol(systemSymbolName, this);
}

void QZLinkButton::paintEvent(QPaintEvent *event)
{
    // The focus ring is painted over the base drawing across the whole rect, after it so it stays
    // on top.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    QZFocusRing::draw(painter, this, rect());
}

QZToolbarButton::QZToolbarButton(const QString &systemSymbolName, const QString &accessibilityLabel,
                                 QZControlDensity density, QWidget *parent)
    : QPushButton(parent)
{
    QZNativeControlStyle::applyNativeButtonChrome(this, density);
    update(systemSymbolName, accessibilityLabel);
    // Restyling only needs the symbol redrawn; the chrome comes from the native style.
    QZUIDesign::onRestyle(this, [this] { QZButtonStyle::refreshSystemSymbol(this); });
}

void QZToolbarButton::update(const QString &systemSymbolName, const std::optional<QString> &accessibilityLabel)
{
    QZButtonStyle::setSystemSymbol(systemSymbolName, this);
    // An absent label keeps the current accessible name.
    if (accessibilityLabel)
        setAccessibleName(*accessibilityLabel);
}
