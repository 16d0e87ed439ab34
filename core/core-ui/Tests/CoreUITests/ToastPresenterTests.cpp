/*
 * Tests a toast presenter that shows one toast at a time inside a container widget. It ranks
 * toasts by priority, ends each with a timer and speaks it through the accessibility bridge. The
 * fixture shows a 600 by 400 container and turns on the shared reduce-motion option for each test,
 * switching it off again afterwards. It also records bridge output so tests can read back the
 * announcements and their priorities. show() reports whether a toast was accepted, and
 * visibleContent(), toastView() and dismissalInterval() expose the result.
 */
#include <QPointer>
#include <QTest>

#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Presentation/ToastPresenter.h>
#include <CoreUI/Style/DisplayOptions.h>

#include <TestSupport/EventLoop.h>

#include "KitWidgetFixture.h"

#include <gtest/gtest.h>

using Priority = QZToastPriority;

namespace {

class ToastPresenterTest : public CoreUITesting::KitWidgetTest
{
protected:
    ToastPresenterTest()
    {
        container.resize(600, 400);
        container.show();
        // The option is process-wide. The destructor sets it to false rather than restoring
        // whatever it was before.
        QZDisplayOptions::shared().setReduceMotion(true);
    }
    ~ToastPresenterTest() override { QZDisplayOptions::shared().setReduceMotion(false); }

    std::vector<QString> announcements() const
    {
        std::vector<QString> texts;
        // Records flagged as notifications are skipped, so only spoken announcements are compared.
        for (const QZAccessibilityBridge::Record &record : recording.records())
            if (!record.notification)
                texts.push_back(record.announcement);
        return texts;
    }
    std::vector<int> announcementPriorities() const
    {
        std::vector<int> priorities;
        for (const QZAccessibilityBridge::Record &record : recording.records())
            if (!record.notification)
                priorities.push_back(int(record.priority));
        return priorities;
    }

    QWidget container;
    // Declared after the container, so it is built over a live widget and destroyed before it,
    // since members are destroyed in reverse order.
    QZToastPresenter presenter{&container};
    QZAccessibilityBridge::Recording recording;
};

} // namespace

TEST_F(ToastPresenterTest, AHigherToastOnScreenRefusesANormalOne)
{
    // The third field is a duration in seconds, reported back in milliseconds: 4 becomes 4000. A
    // normal toast is refused while a high one is showing, but another high one replaces it and
    // restarts the timer at 3000.
    ASSERT_TRUE(presenter.show({QStringLiteral("Profile restored"), Priority::high, 4}));
    EXPECT_FALSE(presenter.show({QStringLiteral("Copied"), Priority::normal}));
    EXPECT_EQ(presenter.visibleContent()->message, QStringLiteral("Profile restored"));
    EXPECT_EQ(presenter.dismissalInterval(), 4000);

    ASSERT_TRUE(presenter.show({QStringLiteral("Sync failed"), Priority::high, 3}));
    EXPECT_EQ(presenter.dismissalInterval(), 3000);
    EXPECT_EQ(announcements(),
              (std::vector<QString>{QStringLiteral("Profile restored"), QStringLiteral("Sync failed")}));
}

TEST_F(ToastPresenterTest, ShortDurationsLastATenthOfASecondAndTheTimerEndsTheToast)
{
    // Zero, negative and sub-tenth durations all clamp to a 100 ms floor. Each show here replaces
    // the previous toast, which has the same priority.
    for (const double duration : {0.0, -1.0, 0.05}) {
        SCOPED_TRACE(duration);
        ASSERT_TRUE(presenter.show({QStringLiteral("Saved"), Priority::normal, duration}));
        EXPECT_EQ(presenter.dismissalInterval(), 100);
    }
    QPointer<QZToastView> view = presenter.toastView();
    // Spins the event loop until the timer has cleared the toast. The QPointer accepts the view
    // being either deleted or only hidden.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !presenter.visibleContent() && (!view || view->isHidden()); }));
}

TEST_F(ToastPresenterTest, TheSameMessageAtTheSamePriorityIsAnnouncedOnce)
{
    // Messages are compared after trimming whitespace. "  Saved\n" at the same priority is not
    // spoken again, and "Saved" at high priority is. The whitespace-only toast is still shown but
    // never announced.
    presenter.show({QStringLiteral("Saved"), Priority::normal});
    presenter.show({QStringLiteral("  Saved\n"), Priority::normal});
    presenter.show({QStringLiteral("Saved"), Priority::high});
    presenter.show({QStringLiteral(" \n "), Priority::high});
    EXPECT_EQ(announcements(), (std::vector<QString>{QStringLiteral("Saved"), QStringLiteral("Saved")}));
    EXPECT_EQ(presenter.visibleContent()->message, QStringLiteral(" \n "));
}

TEST_F(ToastPresenterTest, AnnouncesAtThePriorityOfItsToast)
{
    presenter.show({QStringLiteral("Low"), Priority::low});
    presenter.show({QStringLiteral("Normal"), Priority::normal});
    presenter.show({QStringLiteral("High"), Priority::high});
    // Low, normal and high toasts announce at bridge priorities 10, 50 and 90.
    EXPECT_EQ(announcementPriorities(), (std::vector<int>{10, 50, 90}));
}

TEST_F(ToastPresenterTest, KeepsToItsEdgeAndClearOfTheSides)
{
    // The third argument is the gap from the edge. The default presenter, checked next, sits at
    // the bottom with the same 24-pixel gap.
    QZToastPresenter top(&container, QZToastPlacement::top, 24);
    top.show({QStringLiteral("On top")});
    EXPECT_EQ(top.toastView()->geometry().top(), 24);
    presenter.show({QStringLiteral("At the bottom")});
    // QRect::bottom() is one less than the exclusive edge, hence the +1: 400 - 24 = 376.
    EXPECT_EQ(presenter.toastView()->geometry().bottom() + 1, 400 - 24);
    const QRect bottom = presenter.toastView()->geometry();
    // Allows one pixel of difference between the two side gaps for an odd leftover width.
    EXPECT_LE(std::abs(bottom.left() - (600 - (bottom.right() + 1))), 1) << "centred";

    // In a 120-pixel container the long message is clamped to a 16-pixel margin on each side, so
    // it runs from 16 to an exclusive right edge of 104.
    container.resize(120, 400);
    presenter.show({QStringLiteral("A message far wider than the narrow container it sits in")});
    EXPECT_EQ(presenter.toastView()->geometry().left(), 16);
    EXPECT_EQ(presenter.toastView()->geometry().right() + 1, 120 - 16);
}

TEST_F(ToastPresenterTest, DismissRemovesTheToastAndAGoneContainerRefusesNewOnes)
{
    presenter.show({QStringLiteral("Saved")});
    QPointer<QZToastView> view = presenter.toastView();
    presenter.dismiss(false);
    EXPECT_FALSE(presenter.visibleContent());
    EXPECT_TRUE(!view || view->isHidden());

    // The presenter's container is deleted after the presenter is made, and show() must then
    // refuse the toast.
    auto *gone = new QWidget(&container);
    QZToastPresenter orphan(gone);
    delete gone;
    EXPECT_FALSE(orphan.show({QStringLiteral("Saved")}));
}
