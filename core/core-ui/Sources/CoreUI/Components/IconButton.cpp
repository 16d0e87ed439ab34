#include "IconButton.h"

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

namespace {

const CorvaneCoreUI::DynamicColor &roleColor(const QZAtomicTokens &atom, QZButtonRole role)
{
    switch (role) {
    case QZButtonRole::primary:
        return atom.interaction.primaryAction;
    case QZButtonRole::secondary:
        return atom.text.secondary;
    case QZButtonRole::tertiary:
        return atom.symbol.content.color;
    case QZButtonRole::destructive:
        return atom.interaction.destructive;
    }
    return atom.symbol.content.color;
}

} // namespace

QZIconButton::QZIconButton(const QString &symbolName, const QString &accessibilityLabel, QZButtonRole role,
                           QZIconButtonSize size, QZIconButtonChrome chrome, QWidget *parent)
    : QToolButton(parent), m_symbolName(symbolName), m_role(role), m_size(size)
{
    const QZComponentTokens::IconButton tokens = QZUIDesign::current().component().iconButton;
    const bool compact = size == QZIconButtonSize::compact;
    const int frame = int(compact ? tokens.compactFrameSize : tokens.standardFrameSize);
    const int symbol = int(compact ? tokens.compactSymbolSize : tokens.standardSymbolSize);
    setFixedSize(frame, frame);
    setIconSize(QSize(symbol, symbol));
    setAutoRaise(chrome == QZIconButtonChrome::plain);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(accessibilityLabel);
    QZUIDesign::onRestyle(this, [this] { applySymbol(); });
}

void QZIconButton::update(const QString &symbolName, const std::optional<QString> &accessibilityLabel)
{
    m_symbolName = symbolName;
    if (accessibilityLabel)
        setAccessibleName(*accessibilityLabel);
    applySymbol();
}

void QZIconButton::applySymbol()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const QColor tint = roleColor(atom, m_role).qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    setIcon(QZSymbols::icon(m_symbolName, tint, atom.interaction.disabledOpacity));
}
