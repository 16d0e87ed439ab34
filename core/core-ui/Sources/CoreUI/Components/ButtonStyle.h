#pragma once

#include <QColor>
#include <QString>

#include <CoreUI/Components/ButtonRole.h>

#include <optional>

class QAbstractButton;
class QWidget;

// The colours and leading symbol of the kit's push buttons. What they resolve is kept on the button, where the kit's
// style reads it while drawing and tests read it back; a cleared colour leaves the style's own look, disabled included.
namespace QZButtonStyle {

// Makes a push button of the role and size: at least the size's minimum width (or the one given), prepared as a
// native control of the size's density, marked destructive for that role, in the role's colours.
void preparePushButton(QAbstractButton *button, QZButtonRole role, QZButtonSize size,
                       std::optional<qreal> minimumWidth = std::nullopt);

// The role's colours for the button's state now: a primary button's bezel is the pressed colour while held down,
// else the hover colour while a hover-aware button is under the pointer, else the primary action colour (the control
// look's, which shades the states the tokens don't tell apart), and is cleared while disabled; a tertiary button's
// content is tinted in the secondary text colour; other roles keep the style's look. The leading symbol is drawn again
// in the content's colour.
void updateState(QZButtonRole role, QAbstractButton *button);

// Sets the leading symbol at the button symbol size, or removes it; a name the symbol table lacks shows none.
void setSystemSymbol(const std::optional<QString> &symbolName, QAbstractButton *button);

// Draws the symbol set on the button again, for a new appearance or design.
void refreshSystemSymbol(QAbstractButton *button);

std::optional<QColor> bezelColor(const QWidget *button);
// A tint of the button's own, for buttons without a role (links).
void setContentTintColor(QAbstractButton *button, const std::optional<QColor> &tint);
std::optional<QColor> contentTintColor(const QWidget *button);

// The destructive-action mark, drawn as a title in the destructive colour.
void setDestructiveAction(QAbstractButton *button, bool destructive);
bool hasDestructiveAction(const QWidget *button);

// How far the title and symbol are drawn in from both sides, within the width the button gets.
void setContentInset(QAbstractButton *button, qreal inset);
qreal contentInset(const QWidget *button);

void setTitleAlignment(QAbstractButton *button, Qt::Alignment alignment);
Qt::Alignment titleAlignment(const QWidget *button);

// Whether the kit's style draws the button's title as this namespace says: the kit's push buttons and links.
bool drawsKitLabel(const QWidget *button);

} // namespace QZButtonStyle
