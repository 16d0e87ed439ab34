/*
 * Stores an action's fields and pushes its title, enablement and disabled reason onto its button
 * whenever a button is attached; without a button the setters only update the stored values.
 */
#include "ModalAction.h"

#include <CoreUI/Components/Button.h>

QZModalAction::QZModalAction(QString id, QString title, QZModalActionRole role, bool isEnabled,
                             std::optional<QString> disabledReason, QZModalKeyboardShortcut keyboardShortcut,
                             std::optional<QString> workingDetail, Handler handler)
    : m_id(std::move(id))
    , m_title(std::move(title))
    , m_role(role)
    , m_isEnabled(isEnabled)
    , m_disabledReason(std::move(disabledReason))
    , m_keyboardShortcut(keyboardShortcut)
    , m_workingDetail(std::move(workingDetail))
    , m_handler(std::move(handler))
{
}

void QZModalAction::setTitle(const QString &title)
{
    m_title = title;
    if (m_button)
        m_button->update(title);
}

void QZModalAction::setEnabled(bool isEnabled)
{
    m_isEnabled = isEnabled;
    updateButtonState();
}

void QZModalAction::setDisabledReason(const std::optional<QString> &reason)
{
    m_disabledReason = reason;
    updateButtonState();
}

void QZModalAction::updateButtonState()
{
    if (!m_button)
        return;
    // A running handler disables every button of the sheet, whatever the action's own enablement;
    // the presenter sets m_isWorking on each action.
    m_button->setEnabled(m_isEnabled && !m_isWorking);
    // An enabled action shows no tooltip at all, and a disabled one with no reason shows an empty
    // one.
    m_button->setToolTip(m_isEnabled ? QString() : m_disabledReason.value_or(QString()));
}
