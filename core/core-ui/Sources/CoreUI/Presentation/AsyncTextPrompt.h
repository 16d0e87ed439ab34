#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct QZAsyncTextPromptContent
{
    // The sheet's id.
    QString id;
    QString title;
    // Shown above the field.
    QString message;
    QString initialValue;
    std::optional<QString> placeholder;
    QString confirmTitle;
    QString cancelTitle;
    // With it every entry may be confirmed, an empty one too; without it a blank entry may not.
    bool allowsEmptyValue = false;
    // Tooltip of the disabled confirm button.
    std::optional<QString> emptyValueReason;
    bool operator==(const QZAsyncTextPromptContent &) const = default;
};

// Asks for one line of text in a sheet of the window's modal presenter. Main thread only.
namespace QZAsyncTextPrompt {

// Why a typed text cannot be taken; none when it can.
using Refusal = std::function<std::optional<QString>(const QString &)>;

// The text as typed, surrounding spaces included, when confirmed (a click, or Return while confirm is enabled); none
// for cancel, Escape, the close button, a replacing sheet, code, the window going away, or a sheet that cannot be
// shown. A text `refusal` refuses is not an answer: the sheet stays, with the typing and the focus in its field, and
// says why under the field until the text is changed.
QCoro::Task<std::optional<QString>> present(QZAsyncTextPromptContent content, QWidget *window, Refusal refusal = {});

} // namespace QZAsyncTextPrompt
