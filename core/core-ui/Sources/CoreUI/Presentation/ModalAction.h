#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <CoreUI/Components/Button.h>

#include <functional>
#include <optional>

// The width class of a sheet: the modal tokens' compact, standard and expanded widths.
enum class QZModalSize { compact, standard, expanded };

// Whether Escape and the sheet's close button may end it: always; only while no action handler runs; never (only
// code ends it, and it has no close button).
enum class QZModalDismissPolicy { always, whenIdle, programmaticOnly };

// The look and key of an action's button.
enum class QZModalActionRole { primary, secondary, cancel, destructive };

// The key that clicks an action's button; Command is the Control key here.
enum class QZModalKeyboardShortcut { none, returnKey, commandReturn };

// What a finished action handler asks for.
enum class QZModalActionResult { dismiss, keepPresented };

// Why a sheet ended; an action's reason carries the action's identifier.
class QZModalDismissReason
{
public:
    enum class Kind { action, closeButton, escapeKey, programmatic, replaced };

    static QZModalDismissReason action(QString actionID) { return {Kind::action, std::move(actionID)}; }
    static QZModalDismissReason closeButton() { return {Kind::closeButton, {}}; }
    static QZModalDismissReason escapeKey() { return {Kind::escapeKey, {}}; }
    static QZModalDismissReason programmatic() { return {Kind::programmatic, {}}; }
    static QZModalDismissReason replaced() { return {Kind::replaced, {}}; }

    Kind kind() const { return m_kind; }
    // Empty unless the kind is `action`.
    const QString &actionID() const { return m_actionID; }

    bool operator==(const QZModalDismissReason &) const = default;

private:
    QZModalDismissReason(Kind kind, QString actionID)
        : m_kind(kind)
        , m_actionID(std::move(actionID))
    {
    }

    Kind m_kind;
    QString m_actionID;
};

struct QZModalConfiguration
{
    // Names the presentation; the blocking-operation sheet is found by it.
    QString id;
    QString title;
    // Hidden when absent or empty.
    std::optional<QString> detail;
    QZModalSize size = QZModalSize::compact;
    QZModalDismissPolicy dismissPolicy = QZModalDismissPolicy::always;
    bool operator==(const QZModalConfiguration &) const = default;
};

struct QZBlockingOperationConfiguration
{
    QString id;
    QString title;
    std::optional<QString> detail;
    QZModalSize size = QZModalSize::compact;
    bool operator==(const QZBlockingOperationConfiguration &) const = default;
};

// One button of a sheet. Shared between the presenter and a running handler, so that a dismissal which lets go of
// the sheet's actions leaves the handler's captures alive until it returns.
class QZModalAction
{
public:
    using Handler = std::function<QCoro::Task<QZModalActionResult>()>;

    QZModalAction(QString id, QString title, QZModalActionRole role, bool isEnabled,
                  std::optional<QString> disabledReason, QZModalKeyboardShortcut keyboardShortcut,
                  std::optional<QString> workingDetail, Handler handler);

    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    QZModalActionRole role() const { return m_role; }
    bool isEnabled() const { return m_isEnabled; }
    QZModalKeyboardShortcut keyboardShortcut() const { return m_keyboardShortcut; }
    const std::optional<QString> &workingDetail() const { return m_workingDetail; }
    const std::optional<QString> &disabledReason() const { return m_disabledReason; }
    const Handler &handler() const { return m_handler; }
    // The button made for the action while its sheet is shown.
    QZButton *button() const { return m_button; }

    // Each setter applies itself to the button, if there is one.
    void setTitle(const QString &title);
    void setEnabled(bool isEnabled);
    void setDisabledReason(const std::optional<QString> &reason);

private:
    friend class QZModalPresenter;
    // The button is enabled while the action is and no handler of its sheet runs; its tooltip is the disabled
    // reason while the action is disabled.
    void updateButtonState();

    const QString m_id;
    QString m_title;
    const QZModalActionRole m_role;
    bool m_isEnabled;
    std::optional<QString> m_disabledReason;
    const QZModalKeyboardShortcut m_keyboardShortcut;
    const std::optional<QString> m_workingDetail;
    const Handler m_handler;
    QPointer<QZButton> m_button;
    bool m_isWorking = false;
};
