#pragma once

#include <QObject>
#include <QPointer>

#include <CoreUI/Presentation/ModalAction.h>

#include <PlatformAsync/TaskHandle.h>

#include <memory>
#include <vector>

class QDialog;
class QKeyEvent;

namespace CorvaneCoreUI {
class ModalSheetContentView;
class ModalSheetWindow;
class WindowKeyMonitor;
} // namespace CorvaneCoreUI

// Shows one window-modal sheet at a time on a window: a title, an optional detail, the caller's view and a footer of
// action buttons. Each action runs an asynchronous handler while the sheet shows it is working. Escape and the close
// button obey the dismiss policy; a refused dismissal beeps. The sheet is opened, never run in an event loop of its
// own. Main thread only.
class QZModalPresenter final : public QObject
{
public:
    using DismissHandler = std::function<void(const QZModalDismissReason &)>;

    // The window's presenter, made on first use as a child of the window, so it lives as long as the window; none
    // for no window.
    static QZModalPresenter *attached(QWidget *window);

    // Holds `hostView` weakly: sheets go on its window.
    explicit QZModalPresenter(QWidget *hostView, QObject *parent = nullptr);
    ~QZModalPresenter() override;

    // Ends a shown sheet with `replaced` first. Answers false, with nothing stored and `onDismiss` never called,
    // when the host view is gone or its window is not on screen.
    bool present(const QZModalConfiguration &configuration, QWidget *contentView,
                 std::vector<std::shared_ptr<QZModalAction>> actions, QWidget *initialFirstResponder = nullptr,
                 DismissHandler onDismiss = {});
    // Cancels a running handler; `onDismiss` runs last, once the presenter is idle again.
    void dismiss(const QZModalDismissReason &reason = QZModalDismissReason::programmatic());

    // A sheet without actions, already working, that only code ends.
    bool presentBlockingOperation(const QZBlockingOperationConfiguration &configuration);
    // Ends the blocking-operation sheet with this id; anything else shown stays.
    void dismissBlockingOperation(const QString &id);

    // None leaves a value as it is; an unknown id changes nothing.
    void updateAction(const QString &id, const std::optional<QString> &title, std::optional<bool> isEnabled);

    bool isPresenting() const { return m_activeConfiguration.has_value(); }
    const std::optional<QZModalConfiguration> &activeConfiguration() const { return m_activeConfiguration; }
    bool isWorking() const { return m_isWorking; }
    QDialog *sheetWindow() const;
    // Whether the sheet's close button may be used now.
    bool isCloseButtonEnabled() const;

private:
    static QCoro::Task<void> runAction(QPointer<QZModalPresenter> self, std::shared_ptr<QZModalAction> action,
                                       std::stop_token token);

    QZButton *makeButton(const std::shared_ptr<QZModalAction> &action);
    QWidget *initialKeyView(QWidget *contentView) const;
    bool claimsKey(const QKeyEvent &event) const;
    void handleKey(const QKeyEvent &event);
    QZModalAction *actionForKey(const QKeyEvent &event) const;
    bool mayUserDismiss() const;
    void userDismissal(const QZModalDismissReason &reason);
    void actionPressed(const QString &actionID);
    void updateWorking(bool working, const std::optional<QString> &detail);
    void endPresentation(const QZModalDismissReason &reason, bool restoresFocus);

    std::optional<QZModalConfiguration> m_activeConfiguration;
    QPointer<QWidget> m_hostView;
    QPointer<QWidget> m_previousFirstResponder;
    QPointer<CorvaneCoreUI::ModalSheetWindow> m_sheetWindow;
    QPointer<CorvaneCoreUI::ModalSheetContentView> m_sheetContentView;
    std::optional<PlatformAsync::TaskHandle<void>> m_actionTask;
    QPointer<CorvaneCoreUI::WindowKeyMonitor> m_keyMonitor;
    std::vector<std::shared_ptr<QZModalAction>> m_actions;
    DismissHandler m_onDismiss;
    bool m_isWorking = false;
    QPointer<QWidget> m_initialFirstResponder;
};
