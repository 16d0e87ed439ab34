#include "AsyncTextPrompt.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <CoreUI/Presentation/SheetQuestion.h>

namespace {

bool isValueValid(const QString &value, bool allowsEmptyValue)
{
    return allowsEmptyValue || !value.trimmed().isEmpty();
}

} // namespace

namespace QZAsyncTextPrompt {

QCoro::Task<std::optional<QString>> present(QZAsyncTextPromptContent content, QWidget *window)
{
    QZModalPresenter *presenter = QZModalPresenter::attached(window);
    if (!presenter)
        co_return std::nullopt;

    const QZUIDesignTokens tokens = QZUIDesign::current();
    auto *body = new QWidget;
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(tokens.atom().layout.standard));
    auto *message = new QZTextLabel(content.message, tokens.atom().text.style(QZTextRole::body));
    message->setObjectName(QStringLiteral("QZAsyncTextPrompt.Message"));
    auto *input =
        new QZTextInputView(QString(), content.initialValue, content.placeholder, QZTextInputKind::plain, std::nullopt);
    input->setObjectName(QStringLiteral("QZAsyncTextPrompt.Input"));
    // A value the sheet opens with is a proposal: the first key typed replaces it, as the user expects.
    input->preferredFirstResponder()->selectAll();
    stack->addWidget(message);
    stack->addWidget(input);

    auto answer = std::make_shared<CorvaneCoreUI::SheetAnswer>();
    QPointer<QZTextInputView> weakInput(input);
    auto readInput = [weakInput]() -> std::optional<QString> {
        return weakInput ? std::optional<QString>(weakInput->stringValue()) : std::nullopt;
    };
    auto confirm = std::make_shared<QZModalAction>(
        QStringLiteral("confirm"), content.confirmTitle, QZModalActionRole::primary,
        isValueValid(content.initialValue, content.allowsEmptyValue), content.emptyValueReason,
        QZModalKeyboardShortcut::returnKey, std::nullopt, CorvaneCoreUI::answering(answer, readInput));
    auto cancel = std::make_shared<QZModalAction>(
        QStringLiteral("cancel"), content.cancelTitle, QZModalActionRole::cancel, true, std::nullopt,
        QZModalKeyboardShortcut::none, std::nullopt, CorvaneCoreUI::answering(answer, [] { return std::nullopt; }));
    std::weak_ptr<QZModalAction> weakConfirm = confirm;
    const bool allowsEmptyValue = content.allowsEmptyValue;
    input->onChange = [weakConfirm, allowsEmptyValue](const QString &value) {
        if (const std::shared_ptr<QZModalAction> action = weakConfirm.lock())
            action->setEnabled(isValueValid(value, allowsEmptyValue));
    };

    const QZModalConfiguration configuration{content.id, content.title, std::nullopt, QZModalSize::compact,
                                             QZModalDismissPolicy::always};
    QCoro::Task<std::optional<QString>> entered = CorvaneCoreUI::askInSheet(
        *presenter, configuration, body, {cancel, confirm}, input->preferredFirstResponder(), answer);
    co_return co_await std::move(entered);
}

} // namespace QZAsyncTextPrompt
