#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

// Carried in the content and compared with it; the sheet looks the same for every style.
enum class QZAsyncDialogStyle { informational, warning, critical };

enum class QZAsyncDialogActionRole { defaultAction, cancel, destructive };

struct QZAsyncDialogAction
{
    // Answered when the action is chosen.
    QString id;
    QString title;
    QZAsyncDialogActionRole role = QZAsyncDialogActionRole::defaultAction;
    bool operator==(const QZAsyncDialogAction &) const = default;
};

struct QZAsyncDialogContent
{
    QString title;
    QString message;
    QZAsyncDialogStyle style = QZAsyncDialogStyle::informational;
    // In button order.
    std::vector<QZAsyncDialogAction> actions;
    bool operator==(const QZAsyncDialogContent &) const = default;
};

// A question in a sheet of the window's modal presenter; the caller is suspended until the sheet ends. Main thread
// only. A second question on the same window ends the first, whose caller then gets no choice.
namespace QZAsyncDialog {

// The id of the chosen action; none when the sheet ended any other way (Escape, the close button, a replacing
// sheet, code, the window going away), and at once when there are no actions or the sheet cannot be shown.
QCoro::Task<std::optional<QString>> present(QZAsyncDialogContent content, QWidget *window);

// A confirm and a cancel button: true exactly when confirm is chosen. Return confirms unless it is destructive.
QCoro::Task<bool> confirm(QString title, QString message, QString confirmTitle, QString cancelTitle, QWidget *window,
                          QZAsyncDialogStyle style = QZAsyncDialogStyle::warning, bool isDestructive = false);

} // namespace QZAsyncDialog
