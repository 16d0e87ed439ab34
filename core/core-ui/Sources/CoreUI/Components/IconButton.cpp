/*
 * Builds a square, symbol-only tool button whose symbol colour comes from its role or from an
 * explicit tint. The constructor fixes the size from the icon-button tokens and registers
 * updateAppearance as the restyle handler. updateAppearance reads the current tokens on every
 * call, so update, setTintColor, enabling changes and restyles all redraw through it and pick up
 * new metrics and colours.
 */
#include "IconButton.h"

#include <QEvent>

#include <CoreUI/Components/ButtonStyle.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

namespace {

// Secondary and tertiary share the secondary text colour; the return after the switch covers
// values outside the listed enumerators.
const CorvaneCoreUI::DynamicColor &roleColor(const QZAtomicTokens &atom, QZButtonRole role)
{
    switch (role) {
    case QZButtonRole::primary:
        return atom.interaction.accent;
    case QZButtonRole::secondary:
    case QZButtonRole::tertiary:
        return atom.text.secondary;
    case QZButtonRole::destructive:
        return atom.interaction.destructive;
    }
    return atom.text.secondary;
}

} // namespace

QZIconButton::QZIconButton(const QString &symbolName, const QString &accessibilityLabel, QZButtonRole role,
                           QZIconButtonSize size, QZIconButtonChrome chrome, QWidget *parent)
    : QToolButton(parent)
    , m_symbolName(symbolName)
    , m_role(role)
    , m_size(size)
    , m_chrome(chrome)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(accessibilityLabel);
    // A dynamic size leaves geometry to the owner; compact and standard become squares of the
    // rounded frame token.
    if (size != QZIconButtonSize::dynamic) {
        const QZComponentTokens::IconButton tokens = QZUIDesign::current().component().iconButton;
        const int frame =
            qRound(size == QZIconButtonSize::compact ? tokens.compactFrameSize : tokens.standardFrameSize);
        setFixedSize(frame, frame);
    }
    QZUIDesign::onRestyle(this, [this] { updateAppearance(); });
}

void QZIconButton::update(const QString &symbolName, const std::optional<QString> &accessibilityLabel)
{
    m_symbolName = symbolName;
    if (accessibilityLabel)
        setAccessibleName(*accessibilityLabel);
    updateAppearance();
}

void QZIconButton::updateAppearance()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::IconButton metrics = tokens.component().iconButton;
    const int symbol =
        qRound(m_size == QZIconButtonSize::compact ? metrics.compactSymbolSize : metrics.standardSymbolSize);
    // Plain chrome is the auto-raised look with no bevel until hovered; bordered keeps the button
    // frame.
    setAutoRaise(m_chrome == QZIconButtonChrome::plain);
    QZButtonStyle::setDestructiveAction(this, m_role == QZButtonRole::destructive);
    // An explicit tint wins over the role colour, and either is resolved against the appearance in
    // force at this call, so an appearance change is only seen after another updateAppearance.
    m_tint =
        m_tintColor.value_or(roleColor(tokens.atom(), m_role)).qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    setIconSize(QSize(symbol, symbol));
    // The disabled opacity is handed over so the icon can dim while the button is disabled.
    setIcon(QZSymbols::icon(m_symbolName, m_tint, tokens.atom().interaction.disabledOpacity));
}

void QZIconButton::setTintColor(const std::optional<CorvaneCoreUI::DynamicColor> &color)
{
    m_tintColor = color;
    updateAppearance();
}

void QZIconButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // Enabling and disabling re-render the icon so its dimmed or full form matches the new state.
    if (event->type() == QEvent::EnabledChange)
        updateAppearance();
}
