#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <optional>

#include <BerthixDomain/Status.h>

class QWidget;
class QZBlockingProgressOverlay;
class QZButton;
class QZInlineStatusBanner;
class QZPageSurfaceView;

// The step of putting the user's own state back before the application quits.
enum class BerthixRestorationStage { icons, dock, verification };

struct BerthixRestorationProgressPresentation
{
    BerthixRestorationStage stage;
    // Units done and units in the step; absent when the step is not counted.
    std::optional<double> completed;
    std::optional<double> total;
    // Shown instead of the stage's own detail; an empty text shows no detail line.
    std::optional<QString> detail;

    bool operator==(const BerthixRestorationProgressPresentation &) const = default;
};

namespace BerthixRestorationProgressPresentationPolicy {

// A progress window opens only while the application is active and its main window visible.
bool shouldPresent(bool isApplicationActive, bool isMainWindowVisible);

} // namespace BerthixRestorationProgressPresentationPolicy

// What the user sees while the user's icons and Dock are put back as the application quits: a progress overlay with
// the stage over the window that the restoration blocks, or over a small window of its own when that window is not
// on screen; on failure the small window with an error banner whose action retries and a button that returns to the
// application. The user cannot close it; only `finish` takes it away. Main thread only.
class BerthixRestorationProgressWindowController final : public QObject
{
public:
    struct Failure
    {
        BerthixStatus status;
        BerthixStatus retryStatus;
        bool operator==(const Failure &) const = default;
    };

    // `blockedWindow`, when given, is the window the progress covers and dims while it is shown.
    explicit BerthixRestorationProgressWindowController(QWidget *blockedWindow = nullptr);
    ~BerthixRestorationProgressWindowController() override;

    // Shows the stage's progress over the blocked window, or else in the own window centred and in front; hides a
    // failure shown before.
    void show(const BerthixRestorationProgressPresentation &presentation);
    void showFailure(const BerthixStatus &status, const BerthixStatus &retryStatus, std::function<void()> onRetry,
                     std::function<void()> onReturn);
    // The retry action labelled with the text of "restoration.retry".
    void showFailure(const BerthixStatus &status, std::function<void()> onRetry, std::function<void()> onReturn);
    // Ends the presentation and closes the window, which can be shown again.
    void finish();
    // Every text again in the language in force; shows the window only when it shows something.
    void refreshLocalization();

    QWidget *window() const;
    QZPageSurfaceView *content() const { return m_content; }
    // None only after the blocked window went away with it, until the next `show`.
    QZBlockingProgressOverlay *progressOverlay() const;
    QZInlineStatusBanner *failureBanner() const { return m_failureBanner; }
    QZButton *returnButton() const { return m_returnButton; }
    const std::optional<BerthixRestorationProgressPresentation> &lastPresentation() const { return m_lastPresentation; }
    const std::optional<Failure> &lastFailure() const { return m_lastFailure; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Window;

    void layoutFailureViews();
    void updateFailureBanner(const Failure &failure);
    void presentWindow();
    QZBlockingProgressOverlay *overlay();
    void dismissOverlay();
    void returnToApp();

    std::unique_ptr<Window> m_window;
    QZPageSurfaceView *m_content;
    const int m_sideInset;
    const int m_gap;
    QPointer<QWidget> m_blockedWindow;
    // Shown, a child of the window it covers; otherwise kept, hidden, in the own window. Guarded, as a blocked window
    // that goes away takes it along.
    QPointer<QZBlockingProgressOverlay> m_progressOverlay;
    QZInlineStatusBanner *m_failureBanner;
    QZButton *m_returnButton;
    std::function<void()> m_onReturn;
    std::optional<BerthixRestorationProgressPresentation> m_lastPresentation;
    std::optional<Failure> m_lastFailure;
};
