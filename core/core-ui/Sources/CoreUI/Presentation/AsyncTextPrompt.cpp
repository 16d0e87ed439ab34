#include "AsyncTextPrompt.h"

#include <QLayout>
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

// The confirm action: answers the typed text unless it is refused, which keeps the sheet and its typing.
QCoro::Task<QZModalActionResult> confirmTyped(std::shared_ptr<CorvaneCoreUI::SheetAnswer> answer,
                                              QPointer<QZTextInputView> input, QZAsyncTextPrompt::Refusal refusal)
{
    if (!input) {
        answer->value = std::nullopt;
        co_return QZModalActionResult::dismiss;
    }
    const QString typed = input->stringValue();
    const std::optional<QString> reason = refusal ? refusal(typed) : std::nullopt;
    if (!reason) {
        answer->value = typed;
        co_return QZModalActionResult::dismiss;
    }
    input->update(QString(), std::nullopt, std::nullopt, QZInputState::error(*reason));
    // The sheet was sized for its content at showing; it grows to hold the reason instead of drawing it over the field.
    if (QWidget *sheet = input->window(); sheet && sheet->layout()) {
        sheet->layout()->activate();
        const int needed = sheet->layout()->hasHeightForWidth() ? sheet->layout()->totalHeightForWidth(sheet->width())
                                                                : sheet->layout()->totalSizeHint().height();
        if (needed > sheet->height())
            sheet->resize(sheet->width(), needed);
    }
    // A click on confirm took the focus; the user corrects the text where they typed it.
    input->preferredFirstResponder()->setFocus(Qt::OtherFocusReason);
    co_return QZModalActionResult::keepPresented;
}

} // namespace

namespace QZAsyncTextPrompt {

QCoro::Task<std::optional<QString>> present(QZAsyncTextPromptContent content, QWidget *window, Refusal refusal)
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
    const QPointer<QZTextInputView> weakInput(input);
    auto confirm = std::make_shared<QZModalAction>(
        QStringLiteral("confirm"), content.confirmTitle, QZModalActionRole::primary,
        isValueValid(content.initialValue, content.allowsEmptyValue), content.emptyValueReason,
        QZModalKeyboardShortcut::returnKey, std::nullopt,
        [answer, weakInput, refusal = std::move(refusal)] { return confirmTyped(answer, weakInput, refusal); });
    auto cancel = std::make_shared<QZModalAction>(
        QStringLiteral("cancel"), content.cancelTitle, QZModalActionRole::cancel, true, std::nullopt,
        QZModalKeyboardShortcut::none, std::nullopt, CorvaneCoreUI::answering(answer, [] { return std::nullopt; }));
    std::weak_ptr<QZModalAction> weakConfirm = confirm;
    const bool allowsEmptyValue = content.allowsEmptyValue;
    input->onChange = [weakConfirm, weakInput, allowsEmptyValue](const QString &value) {
        if (const std::shared_ptr<QZModalAction> action = weakConfirm.lock())
            action->setEnabled(isValueValid(value, allowsEmptyValue));
        // A refusal speaks of the text it refused, not of the one typed since.
        if (weakInput && weakInput->inputState().isError())
            weakInput->update(QString(), std::nullopt, std::nullopt);
    };

    const QZModalConfiguration configuration{content.id, content.title, std::nullopt, QZModalSize::compact,
                                             QZModalDismissPolicy::always};
    QCoro::Task<std::optional<QString>> entered = CorvaneCoreUI::askInSheet(
        *presenter, configuration, body, {cancel, confirm}, input->preferredFirstResponder(), answer);
    co_return co_await std::move(entered);
}

} // namespace QZAsyncTextPrompt
