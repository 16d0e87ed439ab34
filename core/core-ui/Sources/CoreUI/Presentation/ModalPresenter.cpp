/*
 * Drives a sheet's life on one host window. present builds the buttons and a ModalSheetWindow,
 * sizes and centres it, installs a key monitor and opens it; keys and clicks lead to
 * actionPressed, which runs the handler as a cancellable task while every button is marked
 * working, and the handler's result either dismisses the sheet or returns it to idle. Every
 * ending, whether from an action, Escape, the close button, a reject, a replacement or
 * destruction, passes through endPresentation, which cancels the task, tears the sheet down,
 * clears state, may return focus, and calls the stored dismiss handler last.
 */
#include "ModalPresenter.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/FocusReturn.h>
#include <CoreUI/Presentation/ModalSheet.h>
#include <CoreUI/Presentation/WindowKeyMonitor.h>
#include <CoreUI/SystemBeep.h>

#include <algorithm>

using CorvaneCoreUI::ModalSheetContentView;
using CorvaneCoreUI::ModalSheetWindow;

namespace {

// The object name attached() searches for among the window's direct children to find its
// presenter.
const QString presenterObjectName = QStringLiteral("QZModalPresenter");

qreal sheetWidth(QZModalSize size, const QZComponentTokens::Modal &modal)
{
    switch (size) {
    case QZModalSize::compact:
        return modal.compactWidth;
    case QZModalSize::standard:
        return modal.standardWidth;
    case QZModalSize::expanded:
        return modal.expandedWidth;
    }
    // Reached only for a value outside the enumeration.
    return modal.compactWidth;
}

QZButtonRole buttonRole(QZModalActionRole role)
{
    switch (role) {
    case QZModalActionRole::primary:
        return QZButtonRole::primary;
    case QZModalActionRole::secondary:
    // A cancel action looks like a secondary button; its role still matters when initialKeyView
    // picks a focus.
    case QZModalActionRole::cancel:
        return QZButtonRole::secondary;
    case QZModalActionRole::destructive:
        return QZButtonRole::destructive;
    }
    return QZButtonRole::secondary;
}

bool isCommandReturn(const QKeyEvent &event)
{
    const bool isReturn = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    // Of these four modifiers only Control may be held, so Control+Shift+Return does not count;
    // keypad Enter counts as Return.
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
    return isReturn && held == Qt::ControlModifier;
}

// The caller's first widget that takes focus by Tab, if any.
QWidget *firstKeyView(QWidget *contentView)
{
    // Searches all descendants, so a field inside a nested group is found as well.
    for (QWidget *child : contentView->findChildren<QWidget *>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && !child->isHidden())
            return child;
    }
    return nullptr;
}

} // namespace

QZModalPresenter *QZModalPresenter::attached(QWidget *window)
{
    if (!window)
        return nullptr;
    QWidget *topLevel = window->window();
    // Only direct children are searched, so a presenter made for an inner widget is not reused
    // here.
    if (auto *existing = topLevel->findChild<QZModalPresenter *>(presenterObjectName, Qt::FindDirectChildrenOnly))
        return existing;
    // The top-level window is both host and parent, so the presenter is deleted with it.
    auto *presenter = new QZModalPresenter(topLevel, topLevel);
    presenter->setObjectName(presenterObjectName);
    return presenter;
}

QZModalPresenter::QZModalPresenter(QWidget *hostView, QObject *parent)
    : QObject(parent)
    , m_hostView(hostView)
{
}

QZModalPresenter::~QZModalPresenter()
{
    // A caller awaiting the sheet hears that it ended; the host may be going away, so focus is left alone.
    endPresentation(QZModalDismissReason::programmatic(), false);
}

QDialog *QZModalPresenter::sheetWindow() const
{
    return m_sheetWindow;
}

bool QZModalPresenter::present(const QZModalConfiguration &configuration, QWidget *contentView,
                               std::vector<std::shared_ptr<QZModalAction>> actions, QWidget *initialFirstResponder,
                               DismissHandler onDismiss)
{
    // The old sheet's dismiss handler hears `replaced` before anything of the new sheet is stored;
    // if the host then proves gone, no sheet is shown at all.
    if (m_activeConfiguration)
        dismiss(QZModalDismissReason::replaced());
    QWidget *host = m_hostView;
    if (!host || !host->window()->isVisible())
        return false;
    QWidget *hostWindow = host->window();

    m_activeConfiguration = configuration;
    m_actions = std::move(actions);
    m_onDismiss = std::move(onDismiss);
    m_initialFirstResponder = initialFirstResponder;
    // Remembered so endPresentation can give the keyboard back to the control that had it before
    // the sheet.
    m_previousFirstResponder = hostWindow->focusWidget();

    QList<QAbstractButton *> buttons;
    for (const std::shared_ptr<QZModalAction> &action : m_actions)
        buttons.append(makeButton(action));

    const QZComponentTokens::Modal modal = QZUIDesign::current().component().modal;
    // Only programmaticOnly drops the close button; whenIdle keeps it and refuses in userDismissal
    // instead.
    const bool isClosable = configuration.dismissPolicy != QZModalDismissPolicy::programmaticOnly;
    auto *sheet = new ModalSheetWindow(hostWindow, isClosable);
    sheet->setObjectName(QStringLiteral("QZModalSheet"));
    sheet->setWindowTitle(configuration.title);
    auto *content =
        new ModalSheetContentView(configuration.title, configuration.detail, contentView, std::move(buttons), sheet);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(content);
    // A close request goes through the dismiss policy and may beep, while a reject dismisses
    // without asking it.
    sheet->onCloseRequest = [this] { userDismissal(QZModalDismissReason::closeButton()); };
    sheet->onReject = [this] { dismiss(QZModalDismissReason::programmatic()); };

    const int width = int(sheetWidth(configuration.size, modal));
    const int wanted = std::max(content->fittingHeight(width), int(modal.minimumFittingHeight));
    // Example: a host 800 high with an inset of 100 gives a ceiling of 700 unless the token floor
    // is higher, so a body that fits in 900 is cut to 700.
    const int ceiling = std::max(hostWindow->height() - int(modal.maximumHeightInset), int(modal.minimumMaximumHeight));
    sheet->setMinimumSize(width, int(modal.minimumHeight));
    sheet->resize(width, std::min(wanted, ceiling));
    // Centred on its window, clear of the window's menu bar and title.
    const QRect hostFrame = hostWindow->geometry();
    // Example: a host at x 100 and 1000 wide with a sheet 400 wide puts it at x 400; the vertical
    // offset is clamped at zero, so a sheet taller than its host starts at the host's top.
    sheet->move(hostFrame.x() + (hostFrame.width() - width) / 2,
                hostFrame.y() + std::max((hostFrame.height() - sheet->height()) / 2, 0));

    m_sheetWindow = sheet;
    m_sheetContentView = content;
    // Drops any leftover monitor so only one watches the sheet's keys.
    delete m_keyMonitor;
    // The monitor asks claimsKey whether a key belongs to the sheet and hands the claimed ones to
    // handleKey.
    m_keyMonitor = new CorvaneCoreUI::WindowKeyMonitor(
        sheet, [this](const QKeyEvent &event) { return claimsKey(event); },
        [this](const QKeyEvent &event) { handleKey(event); }, this);
    // open() shows the sheet window-modally and returns at once, so present never waits for the
    // sheet to end.
    sheet->open();

    // The caller's choice wins; otherwise initialKeyView picks a field or a button.
    if (QWidget *focus = initialFirstResponder ? initialFirstResponder : initialKeyView(contentView))
        focus->setFocus(Qt::OtherFocusReason);
    QZAccessibilityBridge::post(content, QZAccessibilityBridge::Notification::layoutChanged);
    return true;
}

// A body with nothing to type into or choose leaves the focus to a button, as a desktop's question dialog does: the
// one Return presses, else the cancelling one, else the first other one. Never to a destructive button, which one Space
// would choose; without any other button the body keeps the keys, where they choose nothing.
QWidget *QZModalPresenter::initialKeyView(QWidget *contentView) const
{
    // A sheet without a body, such as a blocking operation, gets no focus set at all.
    if (!contentView)
        return nullptr;
    if (QWidget *keyView = firstKeyView(contentView))
        return keyView;
    std::vector<QZModalAction *> candidates;
    for (const std::shared_ptr<QZModalAction> &action : m_actions) {
        const QZButton *button = action->button();
        if (action->role() != QZModalActionRole::destructive && button && button->isEnabled()
            && (button->focusPolicy() & Qt::TabFocus))
            candidates.push_back(action.get());
    }
    const auto first = [&candidates](const auto &matches) {
        return std::find_if(candidates.begin(), candidates.end(), matches);
    };
    auto chosen = first(
        [](const QZModalAction *action) { return action->keyboardShortcut() == QZModalKeyboardShortcut::returnKey; });
    if (chosen == candidates.end())
        chosen = first([](const QZModalAction *action) { return action->role() == QZModalActionRole::cancel; });
    if (chosen == candidates.end())
        chosen = candidates.begin();
    // Example: with OK on Return, Cancel and Delete, OK is chosen; without a Return action,
    // Cancel; with only Delete, the body itself.
    return chosen != candidates.end() ? static_cast<QWidget *>((*chosen)->button()) : contentView;
}

QZButton *QZModalPresenter::makeButton(const std::shared_ptr<QZModalAction> &action)
{
    auto *button = new QZButton(action->title(), std::nullopt, buttonRole(action->role()), QZButtonSize::standard);
    button->setObjectName(action->id());
    // Keys reach actions only through the presenter's key monitor.
    button->setAutoDefault(false);
    button->setDefault(false);
    // The id is captured rather than the action, so a click after the actions are cleared finds
    // nothing in actionPressed.
    const QString actionID = action->id();
    QObject::connect(button, &QAbstractButton::clicked, this, [this, actionID] { actionPressed(actionID); });
    action->m_button = button;
    // Gives the new button its enabled state and tooltip from the action's current values.
    action->updateButtonState();
    return button;
}

QZModalAction *QZModalPresenter::actionForKey(const QKeyEvent &event) const
{
    QZModalKeyboardShortcut wanted;
    if (CorvaneCoreUI::isPlainReturn(event))
        wanted = QZModalKeyboardShortcut::returnKey;
    else if (isCommandReturn(event))
        wanted = QZModalKeyboardShortcut::commandReturn;
    else
        return nullptr;
    // The first action with the shortcut wins; a disabled action still claims the key, and the
    // click on its disabled button then does nothing.
    const auto found = std::find_if(m_actions.begin(), m_actions.end(),
                                    [wanted](const auto &action) { return action->keyboardShortcut() == wanted; });
    return found == m_actions.end() ? nullptr : found->get();
}

bool QZModalPresenter::claimsKey(const QKeyEvent &event) const
{
    // Escape is claimed even when the policy refuses it, so a refusal beeps instead of the key
    // passing on.
    return event.key() == Qt::Key_Escape || actionForKey(event);
}

void QZModalPresenter::handleKey(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Escape) {
        userDismissal(QZModalDismissReason::escapeKey());
        return;
    }
    if (QZModalAction *action = actionForKey(event); action && action->button())
        action->button()->click();
}

bool QZModalPresenter::mayUserDismiss() const
{
    if (!m_activeConfiguration)
        return false;
    switch (m_activeConfiguration->dismissPolicy) {
    case QZModalDismissPolicy::always:
        return true;
    case QZModalDismissPolicy::whenIdle:
        return !m_isWorking;
    case QZModalDismissPolicy::programmaticOnly:
        return false;
    }
    return false;
}

bool QZModalPresenter::isCloseButtonEnabled() const
{
    return mayUserDismiss();
}

void QZModalPresenter::userDismissal(const QZModalDismissReason &reason)
{
    if (mayUserDismiss())
        dismiss(reason);
    else
        QZSystemBeep::play();
}

void QZModalPresenter::actionPressed(const QString &actionID)
{
    // One handler at a time: presses that arrive while one runs are dropped.
    if (m_isWorking)
        return;
    const auto found = std::find_if(m_actions.begin(), m_actions.end(),
                                    [&actionID](const auto &action) { return action->id() == actionID; });
    if (found == m_actions.end() || !(*found)->isEnabled())
        return;
    // Holding a shared_ptr keeps the action and its handler's captures alive even after dismissal
    // clears m_actions.
    std::shared_ptr<QZModalAction> action = *found;
    updateWorking(true, action->workingDetail());
    // The task holds only a weak guard, since the presenter may be destroyed while the handler
    // awaits.
    QPointer<QZModalPresenter> self(this);
    m_actionTask = PlatformAsync::spawn(
        [self, action](std::stop_token token) { return runAction(self, action, std::move(token)); });
}

QCoro::Task<void> QZModalPresenter::runAction(QPointer<QZModalPresenter> self, std::shared_ptr<QZModalAction> action,
                                              std::stop_token token)
{
    // Checked before and after the handler: a dismissal cancels the token, so a late result
    // neither ends a newer sheet nor touches a destroyed presenter.
    if (!self || token.stop_requested())
        co_return;
    QCoro::Task<QZModalActionResult> work = action->handler()();
    const QZModalActionResult result = co_await std::move(work);
    if (!self || token.stop_requested())
        co_return;
    if (result == QZModalActionResult::dismiss)
        self->dismiss(QZModalDismissReason::action(action->id()));
    else
        self->updateWorking(false, std::nullopt);
}

void QZModalPresenter::updateWorking(bool working, const std::optional<QString> &detail)
{
    m_isWorking = working;
    // Sets the presenter's flag and each action's own flag, then refreshes every button, so all
    // are disabled while any handler runs.
    if (m_sheetContentView)
        m_sheetContentView->updateWorking(working, detail);
    for (const std::shared_ptr<QZModalAction> &action : m_actions) {
        action->m_isWorking = working;
        action->updateButtonState();
    }
}

void QZModalPresenter::dismiss(const QZModalDismissReason &reason)
{
    endPresentation(reason, true);
}

void QZModalPresenter::endPresentation(const QZModalDismissReason &reason, bool restoresFocus)
{
    // Cancelling first makes runAction ignore the running handler's result through its stop check.
    if (m_actionTask) {
        m_actionTask->cancel();
        m_actionTask.reset();
    }
    if (m_keyMonitor)
        m_keyMonitor->stop();
    m_keyMonitor = nullptr;
    if (ModalSheetWindow *sheet = m_sheetWindow) {
        // Cleared so a late close or reject from the sheet cannot reach this presenter again.
        sheet->onCloseRequest = nullptr;
        sheet->onReject = nullptr;
        sheet->hide();
        // The sheet may be ending from inside one of its own events.
        sheet->deleteLater();
    }
    m_sheetWindow = nullptr;
    m_sheetContentView = nullptr;

    // The handler is moved out and all state cleared before it runs, so a handler that presents a
    // new sheet finds the presenter idle and its new state is not wiped afterwards.
    DismissHandler onDismiss = std::move(m_onDismiss);
    m_onDismiss = nullptr;
    m_activeConfiguration.reset();
    m_actions.clear();
    m_initialFirstResponder = nullptr;
    m_isWorking = false;
    // The window under the sheet takes the keyboard back with the control that had it: a window-modal sheet that
    // goes leaves no window active on its own.
    if (restoresFocus && m_hostView)
        CorvaneCoreUI::returnKeyboardFocus(m_hostView->window(), m_previousFirstResponder);
    m_previousFirstResponder = nullptr;
    if (onDismiss)
        onDismiss(reason);
}

bool QZModalPresenter::presentBlockingOperation(const QZBlockingOperationConfiguration &configuration)
{
    // programmaticOnly gives a sheet with no close button, on which Escape only beeps; it has no
    // body and no actions.
    const QZModalConfiguration sheet{configuration.id, configuration.title, configuration.detail, configuration.size,
                                     QZModalDismissPolicy::programmaticOnly};
    if (!present(sheet, nullptr, {}))
        return false;
    // Starts the spinner at once, with the configuration's detail as the working message.
    updateWorking(true, configuration.detail);
    return true;
}

void QZModalPresenter::dismissBlockingOperation(const QString &id)
{
    // Checking the policy too keeps an ordinary sheet that happens to share the id from being
    // ended here.
    if (m_activeConfiguration && m_activeConfiguration->id == id
        && m_activeConfiguration->dismissPolicy == QZModalDismissPolicy::programmaticOnly)
        dismiss(QZModalDismissReason::programmatic());
}

void QZModalPresenter::updateAction(const QString &id, const std::optional<QString> &title,
                                    std::optional<bool> isEnabled)
{
    const auto found =
        std::find_if(m_actions.begin(), m_actions.end(), [&id](const auto &action) { return action->id() == id; });
    if (found == m_actions.end())
        return;
    if (title)
        (*found)->setTitle(*title);
    if (isEnabled)
        (*found)->setEnabled(*isEnabled);
}
