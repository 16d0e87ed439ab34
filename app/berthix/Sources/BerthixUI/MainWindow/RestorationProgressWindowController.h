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

// The small window shown while the user's icons and Dock are put back as the application quits: a progress overlay
// with the stage, or on failure an error banner whose action retries and a button that returns to the application.
// The user cannot close it; only `finish` takes it away. Main thread only.
class BerthixRestorationProgressWindowController final : public QObject
{
public:
    struct Failure
    {
        BerthixStatus status;
        BerthixStatus retryStatus;
        bool operator==(const Failure &) const = default;
    };

    BerthixRestorationProgressWindowController();
    ~BerthixRestorationProgressWindowController() override;

    // Shows the window centred and in front, with the stage's progress; hides a failure shown before.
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
    QZBlockingProgressOverlay *progressOverlay() const { return m_progressOverlay.get(); }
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
    void returnToApp();

    std::unique_ptr<Window> m_window;
    QZPageSurfaceView *m_content;
    const int m_sideInset;
    const int m_gap;
    std::unique_ptr<QZBlockingProgressOverlay> m_progressOverlay;
    QZInlineStatusBanner *m_failureBanner;
    QZButton *m_returnButton;
    std::function<void()> m_onReturn;
    std::optional<BerthixRestorationProgressPresentation> m_lastPresentation;
    std::optional<Failure> m_lastFailure;
};
