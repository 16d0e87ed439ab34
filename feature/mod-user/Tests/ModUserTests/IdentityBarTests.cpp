/*
 * Drives the identity bar widget through its avatar and popover behaviour. A newer presentation
 * must supersede an avatar fetch still held back by an injected backend delay, so only the later
 * picture is shown and cached, and a repeated or cached picture must make no new request. A
 * missing picture leaves the initial and the accessible name in place. Opening the popover by
 * keyboard must focus its first row, a click must report the action id and close it, and the rows
 * must span the popover's width.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <CoreUI/Content/IdentitySummaryView.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <ModUser/ModUserIdentityBarView.h>

#include <BackendStandIn/TemporaryBackend.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AvatarTestSupport.h"

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using BerthixTesting::runUntil;

class IdentityBarTest : public ModUserTesting::AvatarTest
{
protected:
    IdentityBarTest() { CorvaneCoreUI::setApplicationAppearance(*qApp, CorvaneCoreUI::Appearance::light); }

    std::unique_ptr<ModUserIdentityBarView> makeBar()
    {
        // account gives no object name, so the bar builds one from its own name and the id
        // (BerthixIdentityBar.Action.account); quit supplies custom.quit, which the bar uses
        // unchanged.
        std::vector<ModUserIdentityActionDescriptor> actions{
            {QStringLiteral("account"), [] { return QStringLiteral("Account"); }, QStringLiteral("person.crop.circle"),
             std::nullopt},
            {QStringLiteral("quit"), [] { return QStringLiteral("Quit"); }, QStringLiteral("power"),
             QStringLiteral("custom.quit")}};
        auto bar = std::make_unique<ModUserIdentityBarView>(
            std::move(actions), QStringLiteral("Account"), QStringLiteral("Shows the account actions"),
            QStringLiteral("BerthixIdentityBar"), [this](const QString &id) { chosen.append(id); }, loader);
        // The width of 280 is what the popover width test expects the popover to copy.
        bar->resize(280, ModUserIdentityBarView::height);
        return bar;
    }
    // Shows the bar as the active window with the keys on it, and opens its popover with Space.
    static void openPopoverByKeyboard(ModUserIdentityBarView &bar)
    {
        bar.show();
        // The bar must be the active window and hold focus for the Space key to reach it.
        QApplication::setActiveWindow(&bar);
        bar.setFocus();
        QTest::keyClick(&bar, Qt::Key_Space);
        // The popover opens asynchronously, so this polls; callers wrap the helper in
        // ASSERT_NO_FATAL_FAILURE because a failed ASSERT here only leaves the helper.
        ASSERT_TRUE(runUntil([&] { return bar.actionPopover()->isShown(); }));
    }
    static ModUserIdentityPresentation withAvatar(const QUrl &url)
    {
        return {QStringLiteral("Ada"), QStringLiteral("Signed in"), QZStatusTone::success, url};
    }
    static QColor avatarCentre(const ModUserIdentityBarView &bar)
    {
        QWidget *avatar = bar.identitySummaryView()->avatarView();
        // Reads the middle pixel of the rendered avatar widget.
        return avatar->grab().toImage().pixelColor(avatar->width() / 2, avatar->height() / 2);
    }

    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    QStringList chosen;
};

TEST_F(IdentityBarTest, ANewerPictureAbandonsTheFetchBeforeIt)
{
    const QUrl first = picture(QStringLiteral("first.png"), Qt::red);
    const QUrl second = picture(QStringLiteral("second.png"), Qt::blue);
    // The hold fault delays avatar responses by the given amount, so the first fetch is still
    // pending when the second presentation arrives.
    backend.injectFault(QStringLiteral("avatar"), QStringLiteral("hold"), "0.3");
    const auto bar = makeBar();

    bar->update(withAvatar(first));
    // Waits until the backend has received the first request, so the second update interrupts a
    // fetch already under way; the wait's result is not asserted.
    runUntil([&] { return avatarRequests() == 1; });
    bar->update(withAvatar(second));
    ASSERT_TRUE(runUntil([&] { return bar->identitySummaryView()->avatarView()->showsImage(); }));

    EXPECT_EQ(avatarCentre(*bar), QColor(Qt::blue));
    // The abandoned fetch never puts its picture into the cache.
    EXPECT_FALSE(ModUserAvatarCache::image(first).has_value());
    EXPECT_TRUE(ModUserAvatarCache::image(second).has_value());

    // The same presentation again starts nothing; a cached picture shows at once.
    const qsizetype requests = avatarRequests();
    // Repeating the shown presentation starts no fetch.
    bar->update(withAvatar(second));
    auto other = makeBar();
    other->update(withAvatar(second));
    // Checked right after update without waiting, so a cached picture must be shown synchronously.
    EXPECT_TRUE(other->identitySummaryView()->avatarView()->showsImage());
    EXPECT_EQ(avatarRequests(), requests);
}

TEST_F(IdentityBarTest, AMissingPictureLeavesTheInitial)
{
    const auto bar = makeBar();
    bar->update(withAvatar(url(QStringLiteral("missing.png"))));
    // A failed load changes nothing visible, so the test waits for the task itself to finish.
    ASSERT_TRUE(runUntil([&] { return bar->avatarTask() && bar->avatarTask()->isFinished(); }));
    EXPECT_FALSE(bar->identitySummaryView()->avatarView()->showsImage());
    // The initial comes from the title Ada.
    EXPECT_EQ(bar->presentation().avatarInitial, QStringLiteral("A"));
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("Ada, Signed in"));
}

TEST_F(IdentityBarTest, TheKeyboardOpensThePopoverAtItsFirstActionAndAChoiceReportsItsId)
{
    const auto bar = makeBar();
    ASSERT_NO_FATAL_FAILURE(openPopoverByKeyboard(*bar));
    const std::vector<QAbstractButton *> &rows = bar->actionPopover()->actionButtons();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->objectName(), QStringLiteral("BerthixIdentityBar.Action.account"));
    EXPECT_EQ(rows[1]->objectName(), QStringLiteral("custom.quit"));
    // Focus reaches the first row after the popover shows, so it is polled.
    EXPECT_TRUE(runUntil([&] { return rows[0]->hasFocus(); }));

    QTest::mouseClick(rows[1], Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !chosen.isEmpty(); }));
    EXPECT_EQ(chosen, QStringList{QStringLiteral("quit")});
    EXPECT_FALSE(bar->actionPopover()->isShown());
}

// The bar is wider than the popover's least width: the popover takes the bar's width and its rows go across it, so
// the focus ring and the highlight of a row span the popover, not its middle.
TEST_F(IdentityBarTest, ThePopoverRowsGoAcrossAPopoverAsWideAsTheBar)
{
    const auto bar = makeBar();
    ASSERT_NO_FATAL_FAILURE(openPopoverByKeyboard(*bar));
    // 280 is the bar's width; each row is inset 8 on both sides, so 280 - 8 - 8 = 264 wide at x 8.
    EXPECT_EQ(bar->actionPopover()->popup()->width(), 280);
    for (const QAbstractButton *row : bar->actionPopover()->actionButtons()) {
        SCOPED_TRACE(row->objectName().toStdString());
        EXPECT_EQ(row->x(), 8);
        EXPECT_EQ(row->width(), 280 - 8 - 8);
    }
    // Closes the popover before the bar is destroyed.
    bar->actionPopover()->close();
}

} // namespace
