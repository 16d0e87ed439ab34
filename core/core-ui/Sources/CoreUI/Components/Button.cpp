/*
 * Builds a kit push button through the style helpers and keeps its role, so the role's colours can
 * be worked out again on every hover, press or enable change; the title and symbol can be replaced
 * later without touching the role.
 */
#include "Button.h"

#include <CoreUI/Components/ButtonStyle.h>
#include <CoreUI/Precondition.h>

QZButton::QZButton(const QString &title, const std::optional<QString> &systemSymbolName, QZButtonRole role,
                   QZButtonSize size, std::optional<qreal> minimumWidth, Qt::Alignment alignment, qreal contentInset,
                   QWidget *parent)
    : QZStateAwareButton(parent)
    , m_role(role)
    , m_size(size)
{
    CorvaneCoreUI::precondition(contentInset >= 0, "a button's content inset must not be negative");
    // A zero inset stores nothing; contentInset reads the missing property as 0.
    if (contentInset > 0)
        QZButtonStyle::setContentInset(this, contentInset);
    QZButtonStyle::preparePushButton(this, role, size, minimumWidth);
    // The symbol is set after preparePushButton because its colour comes from the bezel, tint and
    // destructive mark stored there.
    QZButtonStyle::setSystemSymbol(systemSymbolName, this);
    QZButtonStyle::setTitleAlignment(this, alignment);
    setText(title);
}

void QZButton::update(const QString &title)
{
    setText(title);
}

void QZButton::update(const std::optional<QString> &systemSymbolName)
{
    QZButtonStyle::setSystemSymbol(systemSymbolName, this);
}

std::optional<QColor> QZButton::bezelColor() const
{
    return QZButtonStyle::bezelColor(this);
}

void QZButton::buttonInteractionStateDidChange()
{
    // Re-resolves the bezel for the new hover, press or enabled state and draws the symbol again.
    QZButtonStyle::updateState(m_role, this);
}
