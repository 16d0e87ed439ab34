#pragma once

#include <QColor>
#include <QString>
#include <QSystemTrayIcon>

#include <optional>

// What a click on the status item does: a context click opens the secondary menu, every other activation (a
// plain, double or middle click, whatever modifiers are held, or none known) runs the primary action.
enum class QZStatusItemInteraction { performPrimaryAction, showSecondaryMenu };

QZStatusItemInteraction statusItemInteraction(std::optional<QSystemTrayIcon::ActivationReason> reason);

// What the status item shows.
struct QZStatusItemPresentation
{
    // A name of the kit's symbol table; a name it lacks leaves the item without an image.
    QString systemSymbolName;
    QString imageAccessibilityDescription;
    QString toolTip;
    QString accessibilityLabel;
    QString accessibilityHelp;
    QString accessibilityValue;
    // The symbol's colour; none for the design's standard symbol colour.
    std::optional<QColor> contentTintColor;

    bool operator==(const QZStatusItemPresentation &) const = default;
};
