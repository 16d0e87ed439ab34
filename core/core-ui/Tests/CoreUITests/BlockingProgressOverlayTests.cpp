/*
 * Tests an overlay that covers a host window while work runs. It shows a title, a detail line, a
 * progress bar and an optional Cancel button, and holds typing, clicks and shortcuts away from
 * what lies beneath. show takes the field whose focus comes back later, a presentation and a
 * cancel callback. update changes the presentation in place, and dismiss removes the overlay and
 * returns focus. The fixture gives the field "draft" with the cursor at 2, so any keystroke that
 * leaks through would change the text.
 */
#include <QAction>
#include <QProgressBar>
#include <QTest>
#include <QWindow>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>
#include <CoreUI/Style/DisplayOptions.h>

#include "SheetFixture.h"

#include <gtest/gtest.h>

#include <limits>

using Overlay = QZBlockingProgressOverlay;

namespace {

class BlockingProgressOverlayTest : public CoreUITesting::SheetHostTest
{
protected:
    BlockingProgressOverlayTest()
    {
        field->setText(QStringLiteral("draft"));
        field->setCursorPosition(2);
    }

    // Progress is indeterminate. With hasAction false the callback stays an empty std::function,
    // meaning no cancel action at all.
    void present(std::optional<QString> cancellationTitle = QStringLiteral("Cancel"), bool isCancellationEnabled = true,
                 bool hasAction = true)
    {
        std::function<void()> onCancel;
        if (hasAction)
            onCancel = [this] { ++cancels; };
        overlay.show(field,
                     {QStringLiteral("Restoring"), QStringLiteral("  3 of 4  "), Overlay::Progress::indeterminate(),
                      std::move(cancellationTitle), isCancellationEnabled},
                     std::move(onCancel));
    }
    QZButton *cancelButton()
    {
        return overlay.findChild<QZButton *>(QStringLiteral("QZBlockingProgressOverlay.Cancel"));
    }

    Overlay overlay;
    int cancels = 0;
};

} // namespace

TEST_F(BlockingProgressOverlayTest, HoldsTypingAndShortcutsAndGivesTheFieldBackItsFocus)
{
    int saves = 0;
    QAction save;
    save.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // With application context the shortcut can fire whatever widget has focus, so a save that
    // does not fire while the overlay shows shows the overlay holding it.
    save.setShortcutContext(Qt::ApplicationShortcut);
    host->addAction(&save);
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    QObject::connect(&save, &QAction::triggered, [&] { ++saves; });
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    // A baseline: without the overlay, the shortcut fires once.
    ASSERT_EQ(saves, 1) << "the shortcut works without the overlay";

    present();
    // Showing moves the host's focus to the Cancel button.
    EXPECT_EQ(host->focusWidget(), cancelButton());
    QTest::keyClicks(field, QStringLiteral("xyz"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    // A real click through the window handle at the field's centre neither edits the field nor
    // takes focus from Cancel.
    QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, field->mapTo(host.get(), field->rect().center()));
    EXPECT_EQ(field->text(), QStringLiteral("draft"));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(host->focusWidget(), cancelButton());

    overlay.dismiss();
    // After dismiss the field has focus again, and the shortcut works once more.
    EXPECT_EQ(host->focusWidget(), field);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 2);
}

TEST_F(BlockingProgressOverlayTest, KeysClickCancelOnlyWhenItMay)
{
    struct Row
    {
        const char *name;
        std::optional<QString> cancellationTitle;
        bool isCancellationEnabled;
        bool hasAction;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int cancels;
    };
    // Escape, Return, keypad Enter and Shift+Space click Cancel; the Control and Alt variants do
    // not. A whitespace-only title, disabled cancelling or a missing callback each mean no key
    // cancels.
    const Row rows[] = {
        {"escape", QStringLiteral("Cancel"), true, true, Qt::Key_Escape, Qt::NoModifier, 1},
        {"return on the focused button", QStringLiteral("Cancel"), true, true, Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad enter", QStringLiteral("Cancel"), true, true, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"shift space", QStringLiteral("Cancel"), true, true, Qt::Key_Space, Qt::ShiftModifier, 1},
        {"control return", QStringLiteral("Cancel"), true, true, Qt::Key_Return, Qt::ControlModifier, 0},
        {"alt space", QStringLiteral("Cancel"), true, true, Qt::Key_Space, Qt::AltModifier, 0},
        {"escape with a blank title", QStringLiteral("  \n"), true, true, Qt::Key_Escape, Qt::NoModifier, 0},
        {"escape while cancelling is off", QStringLiteral("Cancel"), false, true, Qt::Key_Escape, Qt::NoModifier, 0},
        {"escape without an action", QStringLiteral("Cancel"), true, false, Qt::Key_Escape, Qt::NoModifier, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        cancels = 0;
        present(row.cancellationTitle, row.isCancellationEnabled, row.hasAction);
        QTest::keyClick(host->focusWidget(), row.key, row.modifiers);
        EXPECT_EQ(cancels, row.cancels);
        // Each row dismisses so the next present starts from a hidden overlay.
        overlay.dismiss();
    }
}

TEST_F(BlockingProgressOverlayTest, ReturnClicksCancelOnlyWhileItHasFocus)
{
    present();
    // With focus on the overlay itself, Return does not cancel, but the key press brings focus
    // back to the button.
    overlay.setFocus();
    QTest::keyClick(&overlay, Qt::Key_Return);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(host->focusWidget(), cancelButton()) << "any other key brings focus back to the button";
}

TEST_F(BlockingProgressOverlayTest, ProgressShowsTheCompletedShareWithinItsBounds)
{
    struct Row
    {
        const char *name;
        Overlay::Progress progress;
        int value;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Determinate progress maps onto 0 to 1000: 3 of 4 gives 750, 5 of 4 is held at 1000, and a
    // zero, negative or infinite total or a NaN count gives 0.
    const Row rows[] = {{"3 of 4", Overlay::Progress::determinate(3, 4), 750},
                        {"5 of 4", Overlay::Progress::determinate(5, 4), 1000},
                        {"of 0", Overlay::Progress::determinate(3, 0), 0},
                        {"of a negative total", Overlay::Progress::determinate(3, -4), 0},
                        {"not a number", Overlay::Progress::determinate(nan, 4), 0},
                        {"of an infinite total", Overlay::Progress::determinate(3, infinity), 0}};
    auto *bar = overlay.findChild<QProgressBar *>(QStringLiteral("QZBlockingProgressOverlay.Progress"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The detail and cancellation are left empty, so only the progress is being tested.
        overlay.update({QStringLiteral("Copying"), std::nullopt, row.progress, std::nullopt});
        EXPECT_EQ(bar->value(), row.value);
        EXPECT_EQ(bar->maximum(), 1000);
    }
    overlay.update({QStringLiteral("Copying"), std::nullopt, Overlay::Progress::indeterminate(), std::nullopt});
    // A maximum of 0 puts the QProgressBar in its busy mode for indeterminate progress.
    EXPECT_EQ(bar->maximum(), 0);
}

TEST_F(BlockingProgressOverlayTest, ShowingAgainKeepsThePresentationAndCardFitsNarrowHosts)
{
    present();
    // Showing again while shown keeps the first focus target: dismiss returns focus to the field,
    // not to the Cancel button that had focus at the second show.
    overlay.show(
        field,
        {QStringLiteral("Restoring"), std::nullopt, Overlay::Progress::determinate(1, 2), QStringLiteral("Stop"), true},
        [this] { ++cancels; });
    overlay.dismiss();
    EXPECT_EQ(host->focusWidget(), field) << "the first presentation's focus is the one given back";

    struct Row
    {
        int hostWidth;
        int cardWidth;
    };
    // An 800-wide host gives a 480 card, a 400-wide host gives 376, and a 250-wide host gives 280,
    // wider than the host itself.
    for (const Row &row : {Row{800, 480}, Row{400, 376}, Row{250, 280}}) {
        SCOPED_TRACE(row.hostWidth);
        host->resize(row.hostWidth, 400);
        present();
        auto *card = overlay.findChild<QWidget *>(QStringLiteral("QZBlockingProgressOverlay.Card"));
        EXPECT_EQ(card->width(), row.cardWidth);
        overlay.dismiss();
    }
}

TEST_F(BlockingProgressOverlayTest, AFirstPresentationWithoutCancelGivesItsTextsTheirHeight)
{
    host->resize(460, 260);
    // A nullopt title means no Cancel button; the card must still be at least as tall as its
    // layout needs at its width.
    present(std::nullopt);
    auto *card = overlay.findChild<QWidget *>(QStringLiteral("QZBlockingProgressOverlay.Card"));
    card->ensurePolished();
    card->layout()->invalidate();
    EXPECT_GE(card->height(), card->layout()->totalHeightForWidth(card->width()));
}

TEST_F(BlockingProgressOverlayTest, IncreasedContrastDeepensTheDimming)
{
    present();
    // The dimming alpha is 0.22 normally and 0.34 with increased contrast; the option is reset
    // afterwards because shared() is process-wide.
    EXPECT_NEAR(overlay.dimmingColor().alphaF(), 0.22, 0.005);
    QZDisplayOptions::shared().setIncreaseContrast(true);
    EXPECT_NEAR(overlay.dimmingColor().alphaF(), 0.34, 0.005);
    QZDisplayOptions::shared().setIncreaseContrast(false);
}
