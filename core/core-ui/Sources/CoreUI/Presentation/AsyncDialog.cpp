/*
 * Turns a dialog description into a sheet on the window's modal presenter and suspends the caller
 * until it ends. present maps each QZAsyncDialogAction to a QZModalAction whose handler is built
 * by answering with one SheetAnswer shared by all the buttons, and a function yielding that
 * action's id. askInSheet then shows the body label and those buttons and gives back the chosen
 * id. confirm builds a two-action content, awaits present and compares the answer with its confirm
 * id.
 */
#include "AsyncDialog.h"

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <CoreUI/Presentation/SheetQuestion.h>

namespace {

QZModalActionRole modalRole(QZAsyncDialogActionRole role)
{
    switch (role) {
    case QZAsyncDialogActionRole::defaultAction:
        return QZModalActionRole::primary;
    case QZAsyncDialogActionRole::cancel:
        return QZModalActionRole::cancel;
    case QZAsyncDialogActionRole::destructive:
        return QZModalActionRole::destructive;
    }
    // Each enumerator returns inside the switch, so this is reached only for a value outside the
    // enum.
    return QZModalActionRole::primary;
}

} // namespace

namespace QZAsyncDialog {

QCoro::Task<std::optional<QString>> present(QZAsyncDialogContent content, QWidget *window)
{
    // Checked before the presenter lookup, so an empty action list never shows a sheet.
    if (content.actions.empty())
        co_return std::nullopt;
    QZModalPresenter *presenter = QZModalPresenter::attached(window);
    if (!presenter)
        co_return std::nullopt;

    auto answer = std::make_shared<CorvaneCoreUI::SheetAnswer>();
    std::vector<std::shared_ptr<QZModalAction>> actions;
    for (std::size_t index = 0; index < content.actions.size(); ++index) {
        const QZAsyncDialogAction &action = content.actions[index];
        // Only the first action can take Return, and only as a default action: a destructive
        // confirm from confirm() therefore gets no Return shortcut.
        const bool takesReturn = index == 0 && action.role == QZAsyncDialogActionRole::defaultAction;
        // A copy for the closure to capture, so the handler yields this action's id without
        // referring back to content.
        const QString id = action.id;
        // The fourth argument, true, leaves every button enabled, and no disabled-button tooltip
        // is given.
        actions.push_back(std::make_shared<QZModalAction>(
            action.id, action.title, modalRole(action.role), true, std::nullopt,
            takesReturn ? QZModalKeyboardShortcut::returnKey : QZModalKeyboardShortcut::none, std::nullopt,
            CorvaneCoreUI::answering(answer, [id] { return std::optional<QString>(id); })));
    }

    auto *body = new QZTextLabel(content.message, QZUIDesign::current().atom().text.style(QZTextRole::body));
    body->setObjectName(QStringLiteral("QZAsyncDialog.Message"));
    // Each question uses this one sheet id, compact size and the always dismiss policy.
    const QZModalConfiguration configuration{QStringLiteral("async-dialog"), content.title, std::nullopt,
                                             QZModalSize::compact, QZModalDismissPolicy::always};
    QCoro::Task<std::optional<QString>> chosen =
        CorvaneCoreUI::askInSheet(*presenter, configuration, body, std::move(actions), nullptr, answer);
    co_return co_await std::move(chosen);
}

QCoro::Task<bool> confirm(QString title, QString message, QString confirmTitle, QString cancelTitle, QWidget *window,
                          QZAsyncDialogStyle style, bool isDestructive)
{
    const QZAsyncDialogActionRole confirmRole =
        isDestructive ? QZAsyncDialogActionRole::destructive : QZAsyncDialogActionRole::defaultAction;
    QZAsyncDialogContent content{std::move(title),
                                 std::move(message),
                                 style,
                                 {{QStringLiteral("confirm"), std::move(confirmTitle), confirmRole},
                                  {QStringLiteral("cancel"), std::move(cancelTitle), QZAsyncDialogActionRole::cancel}}};
    QCoro::Task<std::optional<QString>> answer = present(std::move(content), window);
    const std::optional<QString> chosen = co_await std::move(answer);
    // No answer (Escape, the close button, a replaced sheet) compares unequal to "confirm", so it
    // reads as false.
    co_return chosen == QStringLiteral("confirm");
}

} // namespace QZAsyncDialog
