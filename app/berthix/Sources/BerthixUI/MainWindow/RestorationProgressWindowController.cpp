/*
 * Drives what the user sees while their own state is put back before quitting. `show` records the
 * presentation, clears any failure and puts a blocking overlay over the blocked window when that
 * is visible, or else inside the controller's own fixed-size window. `showFailure` drops the
 * presentation, takes the overlay down and shows the error banner and return button in the own
 * window. Each records what it shows, so `refreshLocalization` can rebuild the texts. `finish`
 * clears both records and hooks and closes the window through the `mayClose` gate, while an event
 * filter reruns `layoutFailureViews` on resizes and banner layout requests.
 */
#include "RestorationProgressWindowController.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>

#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>

namespace {

using BerthixL10n::Key;

struct StageKeys
{
    Key title;
    Key detail;
};

// Maps each stage to its title and detail keys; the switch names every enumerator, so the end is
// reached only for a value outside the enum.
StageKeys keys(BerthixRestorationStage stage)
{
    switch (stage) {
    case BerthixRestorationStage::icons:
        return {Key::restorationIcons, Key::restorationIconsDetail};
    case BerthixRestorationStage::dock:
        return {Key::restorationDock, Key::restorationDockDetail};
    case BerthixRestorationStage::verification:
        return {Key::restorationVerification, Key::restorationVerificationDetail};
    }
    Q_UNREACHABLE();
}

} // namespace

// Both must hold: an active application whose main window is hidden gets false.
bool BerthixRestorationProgressPresentationPolicy::shouldPresent(bool isApplicationActive, bool isMainWindowVisible)
{
    return isApplicationActive && isMainWindowVisible;
}

// Titled only: no close, minimise or zoom control, and a close request is refused until the controller finishes.
class BerthixRestorationProgressWindowController::Window final : public QWidget
{
public:
    Window()
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        // Fixed, so the user cannot resize it and the failure layout always works from the same
        // content area.
        setFixedSize(460, 260);
    }

    // True only during the close call inside `finish`; every other close, including the user's, is
    // ignored.
    bool mayClose = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (mayClose)
            QWidget::closeEvent(event);
        else
            event->ignore();
    }
};

// The spacings are read from the design once, here, and kept; the overlay starts out a child of
// the own window, and the banner and button stay hidden until a failure.
BerthixRestorationProgressWindowController::BerthixRestorationProgressWindowController(QWidget *blockedWindow)
    : m_window(std::make_unique<Window>())
    , m_content(new QZPageSurfaceView(QStringLiteral("BerthixRestorationProgressContent"), m_window.get()))
    , m_sideInset(qRound(QZUIDesign::current().atom().layout.spacious))
    , m_gap(qRound(QZUIDesign::current().atom().layout.standard))
    , m_blockedWindow(blockedWindow)
    , m_progressOverlay(new QZBlockingProgressOverlay(m_window.get()))
    , m_failureBanner(new QZInlineStatusBanner({.style = QZInlineStatusBannerStyle::error,
                                                .title = std::nullopt,
                                                .message = QString(),
                                                .actionTitle = std::nullopt}))
    , m_returnButton(new QZButton(BerthixL10n::text(Key::restorationReturnToApp), std::nullopt, QZButtonRole::primary,
                                  QZButtonSize::standard, std::nullopt, Qt::AlignHCenter, 0, m_content))
{
    m_window->setWindowTitle(BerthixL10n::text(Key::restorationWindowTitle));
    // Sized once; the window's fixed size keeps the content matched to it.
    m_content->setGeometry(m_window->rect());
    m_failureBanner->setParent(m_content);
    m_failureBanner->setObjectName(QStringLiteral("BerthixRestorationFailureBanner"));
    m_returnButton->setObjectName(QStringLiteral("BerthixRestorationReturnButton"));
    m_failureBanner->hide();
    m_returnButton->hide();
    connect(m_returnButton, &QAbstractButton::clicked, this, &BerthixRestorationProgressWindowController::returnToApp);
    // These filters feed `eventFilter`, which lays the failure views out again.
    m_content->installEventFilter(this);
    m_failureBanner->installEventFilter(this);
    layoutFailureViews();
}

BerthixRestorationProgressWindowController::~BerthixRestorationProgressWindowController()
{
    // Dismissing first moves the overlay back into the own window, so it goes with that window
    // instead of staying behind in the blocked one.
    dismissOverlay();
    // The window may be going away from inside its own return button's click.
    m_window->hide();
    // Releasing the pointer hands the window to the event loop's deferred deletion instead of
    // destroying it at once.
    m_window.release()->deleteLater();
}

QWidget *BerthixRestorationProgressWindowController::window() const
{
    return m_window.get();
}

QZBlockingProgressOverlay *BerthixRestorationProgressWindowController::progressOverlay() const
{
    return m_progressOverlay;
}

bool BerthixRestorationProgressWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // The banner's height follows its texts, known once its own layout has run.
    if ((watched == m_content && event->type() == QEvent::Resize)
        || (watched == m_failureBanner && event->type() == QEvent::LayoutRequest))
        layoutFailureViews();
    // The event is never consumed; the filter only watches.
    return QObject::eventFilter(watched, event);
}

// The banner sits a standard spacing above the middle, a spacious spacing in from the sides; the button a standard
// spacing below it, centred. The spacings are those of the design when the window was made.
void BerthixRestorationProgressWindowController::layoutFailureViews()
{
    const QRect area = m_content->rect();
    const int sides = m_sideInset;
    const int gap = m_gap;
    // Clamped at zero; for example, a 460-wide area with 24-unit sides gives a width of 412.
    const int width = std::max(area.width() - 2 * sides, 0);
    // Activating the banner's layout first makes its size hint match its current texts.
    if (QLayout *layout = m_failureBanner->layout())
        layout->activate();
    // The larger of the height for this width and the size hint, so wrapped text and the minimum
    // size both fit; a banner without height-for-width support counts only its hint.
    const int bannerHeight = std::max(m_failureBanner->hasHeightForWidth() ? m_failureBanner->heightForWidth(width) : 0,
                                      m_failureBanner->sizeHint().height());
    // For example, a 260-high area has its centre at y 129; with a gap of 16 and a banner 60 high,
    // the top is 129 - 16 - 30 = 83.
    const int bannerTop = area.center().y() - gap - bannerHeight / 2;
    m_failureBanner->setGeometry(sides, bannerTop, width, bannerHeight);
    const QSize button = m_returnButton->sizeHint();
    m_returnButton->setGeometry(area.center().x() - button.width() / 2, bannerTop + bannerHeight + gap, button.width(),
                                button.height());
}

void BerthixRestorationProgressWindowController::show(const BerthixRestorationProgressPresentation &presentation)
{
    // Recorded so `refreshLocalization` can replay it in another language.
    m_lastPresentation = presentation;
    m_lastFailure.reset();
    m_failureBanner->hide();
    m_returnButton->hide();
    // Determinate only when both counts are present and the total is positive; a total of 0 or a
    // missing count gives the indeterminate bar.
    const bool counted = presentation.completed && presentation.total && *presentation.total > 0;
    const StageKeys stage = keys(presentation.stage);
    // `value_or` keeps a supplied detail, even an empty one, over the stage's own text.
    const QZBlockingProgressOverlay::Content content{
        .title = BerthixL10n::text(stage.title),
        .detail = presentation.detail.value_or(BerthixL10n::text(stage.detail)),
        .progress = counted
                        ? QZBlockingProgressOverlay::Progress::determinate(*presentation.completed, *presentation.total)
                        : QZBlockingProgressOverlay::Progress::indeterminate(),
        .cancellationTitle = std::nullopt,
        .isCancellationEnabled = false,
    };
    // Over the window the user was working in, the overlay dims what the restoration holds; a window of its own
    // with nothing but the overlay in it is a grey box around a card.
    if (m_blockedWindow && m_blockedWindow->isVisible()) {
        // The own window may still be up from an earlier failure or own-window progress.
        m_window->hide();
        overlay()->show(m_blockedWindow, content, {});
        // Raised and activated so the window the overlay holds is the one in front.
        m_blockedWindow->raise();
        m_blockedWindow->activateWindow();
        return;
    }
    // The window first, so the overlay lays its card out in a window of its final size.
    presentWindow();
    overlay()->show(m_content, content, {});
}

QZBlockingProgressOverlay *BerthixRestorationProgressWindowController::overlay()
{
    // Made again in the own window when the guarded pointer was cleared because a blocked window
    // took the old overlay with it.
    if (!m_progressOverlay)
        m_progressOverlay = new QZBlockingProgressOverlay(m_window.get());
    return m_progressOverlay;
}

// A dismissed overlay leaves its window; the own window keeps it until it is shown again.
void BerthixRestorationProgressWindowController::dismissOverlay()
{
    if (!m_progressOverlay)
        return;
    m_progressOverlay->dismiss();
    // Without this, the overlay would stay a child of the blocked window and be destroyed along
    // with it.
    m_progressOverlay->setParent(m_window.get());
}

void BerthixRestorationProgressWindowController::showFailure(const BerthixStatus &status,
                                                             const BerthixStatus &retryStatus,
                                                             std::function<void()> onRetry,
                                                             std::function<void()> onReturn)
{
    // The presentation is cleared, so `refreshLocalization` retexts the banner instead of showing
    // the progress again.
    m_lastPresentation.reset();
    m_lastFailure = Failure{status, retryStatus};
    dismissOverlay();
    m_onReturn = std::move(onReturn);
    updateFailureBanner(*m_lastFailure);
    // The retry hook becomes the banner's action; `finish` clears it.
    m_failureBanner->setOnAction(std::move(onRetry));
    m_failureBanner->show();
    m_returnButton->show();
    presentWindow();
    // Laid out after the texts are set and the window is shown, so the banner's height is measured
    // with its final content.
    layoutFailureViews();
}

void BerthixRestorationProgressWindowController::showFailure(const BerthixStatus &status, std::function<void()> onRetry,
                                                             std::function<void()> onReturn)
{
    // The key for "retry" serves as the action's status text.
    showFailure(status, BerthixUI::localized(Key::restorationRetry), std::move(onRetry), std::move(onReturn));
}

void BerthixRestorationProgressWindowController::updateFailureBanner(const Failure &failure)
{
    // The title is fixed, while the message and action title come from the statuses, so a language
    // change needs only this call again.
    m_failureBanner->update({
        .style = QZInlineStatusBannerStyle::error,
        .title = BerthixL10n::text(Key::restorationFailureTitle),
        .message = BerthixUI::localizedText(failure.status),
        .actionTitle = BerthixUI::localizedText(failure.retryStatus),
    });
}

void BerthixRestorationProgressWindowController::presentWindow()
{
    m_window->show();
    if (const QScreen *screen = m_window->screen()) {
        // Done after `show`, so the frame geometry includes the decorations, and centred on the
        // screen's available area.
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->raise();
    m_window->activateWindow();
}

void BerthixRestorationProgressWindowController::finish()
{
    dismissOverlay();
    m_failureBanner->setOnAction({});
    // Hooks are cleared so that no later click runs work belonging to a finished restoration.
    m_onReturn = {};
    m_lastPresentation.reset();
    m_lastFailure.reset();
    // Opened for this one close and shut again, so the window still refuses the user's close if it
    // is shown again.
    m_window->mayClose = true;
    m_window->close();
    m_window->mayClose = false;
}

void BerthixRestorationProgressWindowController::refreshLocalization()
{
    m_window->setWindowTitle(BerthixL10n::text(Key::restorationWindowTitle));
    m_returnButton->update(BerthixL10n::text(Key::restorationReturnToApp));
    // Progress is replayed through `show`, which also places the overlay again; a failure only
    // retexts its banner. With neither, nothing is shown.
    if (m_lastPresentation)
        show(*m_lastPresentation);
    else if (m_lastFailure)
        updateFailureBanner(*m_lastFailure);
}

// The hook is copied to a local before the call, so the callable stays alive even if the call
// destroys this controller and its member.
void BerthixRestorationProgressWindowController::returnToApp()
{
    // The hook may drop this controller: nothing of it is touched after the call.
    if (const std::function<void()> onReturn = m_onReturn)
        onReturn();
}
