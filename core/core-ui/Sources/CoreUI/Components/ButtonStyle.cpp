/*
 * Keeps a button's resolved look as dynamic properties on the button: bezel and tint colours,
 * destructive mark, inset, title alignment and symbol name. updateState works out the colours from
 * the current design and appearance, then draws the symbol again, since its colour depends on
 * them. A new state or appearance shows only after updateState, or refreshSystemSymbol for the
 * symbol alone. The getters read the properties back, taking a missing one as none, 0 or centred.
 */
#include "ButtonStyle.h"

#include <QAbstractButton>
#include <QVariant>

#include <CoreUI/Components/StateAwareButton.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/ControlLook.h>
#include <CoreUI/Style/NativeControlStyle.h>
#include <CoreUI/Symbols/SymbolTable.h>

QZControlDensity density(QZButtonSize size)
{
    return size == QZButtonSize::prominent ? QZControlDensity::large : QZControlDensity::regular;
}

namespace {

constexpr const char *bezelProperty = "qzBezelColor";
constexpr const char *tintProperty = "qzContentTintColor";
constexpr const char *destructiveProperty = "qzDestructiveAction";
constexpr const char *insetProperty = "qzContentInset";
constexpr const char *alignmentProperty = "qzTitleAlignment";
constexpr const char *symbolProperty = "qzSystemSymbolName";

// A property never set reads as none; a set one converts to a colour.
std::optional<QColor> colorProperty(const QWidget *button, const char *name)
{
    const QVariant value = button->property(name);
    return value.isValid() ? std::optional(value.value<QColor>()) : std::nullopt;
}

void setColorProperty(QAbstractButton *button, const char *name, const std::optional<QColor> &color)
{
    // None stores an invalid QVariant, which removes the dynamic property, so colorProperty reads
    // it back as none.
    button->setProperty(name, color ? QVariant(*color) : QVariant());
}

// The colour the title is drawn in, which the symbol follows.
QColor contentColor(const QAbstractButton *button, const QZAtomicTokens &atom, CorvaneCoreUI::Appearance appearance)
{
    // Precedence is own tint, then the colour on a primary bezel, then destructive, then primary
    // text. A destructive button has no tint or bezel and gets the destructive colour; a disabled
    // primary loses its bezel and falls to primary text.
    if (const std::optional<QColor> tint = QZButtonStyle::contentTintColor(button))
        return *tint;
    if (QZButtonStyle::bezelColor(button))
        return atom.interaction.onPrimaryAction.qzResolvedCGColor(appearance);
    if (QZButtonStyle::hasDestructiveAction(button))
        return atom.interaction.destructive.qzResolvedCGColor(appearance);
    return atom.text.primary.qzResolvedCGColor(appearance);
}

void applySymbol(QAbstractButton *button)
{
    const QString name = button->property(symbolProperty).toString();
    // setSystemSymbol stores none as an empty name, which removes the icon here.
    if (name.isEmpty()) {
        button->setIcon(QIcon());
        return;
    }
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const int size = qRound(tokens.component().button.symbolSize);
    button->setIconSize(QSize(size, size));
    // The icon is drawn in the content colour, with the design's disabled opacity passed along, at
    // the button symbol size rounded.
    button->setIcon(QZSymbols::icon(name, contentColor(button, tokens.atom(), appearance),
                                    tokens.atom().interaction.disabledOpacity));
}

} // namespace

namespace QZButtonStyle {

void preparePushButton(QAbstractButton *button, QZButtonRole role, QZButtonSize size, std::optional<qreal> minimumWidth)
{
    const QZComponentTokens::Button tokens = QZUIDesign::current().component().button;
    // A given minimum width wins over the size's token.
    button->setMinimumWidth(qRound(
        minimumWidth.value_or(size == QZButtonSize::prominent ? tokens.prominentMinimumWidth : tokens.minimumWidth)));
    QZNativeControlStyle::prepareNativeButtonControl(button, density(size));
    // The mark is set before updateState, because the symbol colour it resolves reads the mark.
    setDestructiveAction(button, role == QZButtonRole::destructive);
    updateState(role, button);
}

void updateState(QZButtonRole role, QAbstractButton *button)
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    // Only kit state-aware buttons report hover; any other button never gets the hover colour.
    const auto *hoverAware = dynamic_cast<const QZStateAwareButton *>(button);
    std::optional<QColor> bezel;
    std::optional<QColor> tint;
    // Only an enabled primary gets a bezel; disabled or other roles leave none, which clears it.
    if (role == QZButtonRole::primary && button->isEnabled()) {
        const QZControlLook look = QZControlLook::current();
        bezel = button->isDown()                               ? look.primaryActionPressed
                : hoverAware && hoverAware->isPointerHovered() ? look.primaryActionHover
                                                               : look.primaryAction;
    }
    if (role == QZButtonRole::tertiary)
        tint = atom.text.style(QZTextRole::caption, QZTextTone::secondary).color.qzResolvedCGColor(appearance);
    // Both are written every time, so a colour from a state that no longer applies is cleared.
    setColorProperty(button, bezelProperty, bezel);
    setColorProperty(button, tintProperty, tint);
    // Drawn after the colours are stored, since contentColor reads them.
    applySymbol(button);
    button->update();
}

void setSystemSymbol(const std::optional<QString> &symbolName, QAbstractButton *button)
{
    button->setProperty(symbolProperty, symbolName.value_or(QString()));
    applySymbol(button);
}

void refreshSystemSymbol(QAbstractButton *button)
{
    applySymbol(button);
}

std::optional<QColor> bezelColor(const QWidget *button)
{
    return colorProperty(button, bezelProperty);
}

std::optional<QColor> contentTintColor(const QWidget *button)
{
    return colorProperty(button, tintProperty);
}

void setDestructiveAction(QAbstractButton *button, bool destructive)
{
    button->setProperty(destructiveProperty, destructive);
}

void setContentTintColor(QAbstractButton *button, const std::optional<QColor> &tint)
{
    setColorProperty(button, tintProperty, tint);
    // Repaints so the style draws with the new tint.
    button->update();
}

bool drawsKitLabel(const QWidget *button)
{
    // True for any kit state-aware button, and for any other button once it has a tint of its own.
    return dynamic_cast<const QZStateAwareButton *>(button) || contentTintColor(button);
}

bool hasDestructiveAction(const QWidget *button)
{
    return button->property(destructiveProperty).toBool();
}

void setContentInset(QAbstractButton *button, qreal inset)
{
    button->setProperty(insetProperty, inset);
}

qreal contentInset(const QWidget *button)
{
    return button->property(insetProperty).toReal();
}

void setTitleAlignment(QAbstractButton *button, Qt::Alignment alignment)
{
    button->setProperty(alignmentProperty, int(alignment));
}

Qt::Alignment titleAlignment(const QWidget *button)
{
    const QVariant alignment = button->property(alignmentProperty);
    // No stored alignment means centred.
    return alignment.isValid() ? Qt::Alignment(alignment.toInt()) : Qt::AlignHCenter;
}

} // namespace QZButtonStyle
