/*
 * Checks the identity menu's standard actions: their fixed order (account, settings, feedback,
 * quit), and each one's intent, id, title and symbol. It also checks that the shared descriptor
 * built from each action carries the same values, plus an accessibility identifier of
 * "BerthixIdentityAction." followed by the id. The last two tests check that only exact ids map
 * back to intents, and that a built descriptor's title follows the language chosen after it was
 * built.
 */
#include <ModUser/ModUserIdentityActionDescriptor.h>

#include <BerthixUI/MainWindow/IdentityActionDescriptor.h>

#include "LocalizationFixture.h"

namespace {

using BerthixUITesting::LocalizationTest;

using IdentityActionTest = LocalizationTest;

TEST_F(IdentityActionTest, OffersTheSupportSectionsThenQuit)
{
    struct Case
    {
        BerthixAppIntent intent;
        const char *actionID;
        const char *title;
        const char *symbol;
    };
    const Case table[] = {
        {BerthixAppIntent::openAccount(), "account", "Account", "person.crop.circle"},
        {BerthixAppIntent::openSettings(), "settings", "Settings", "gearshape"},
        {BerthixAppIntent::openFeedback(), "feedback", "Feedback", "exclamationmark.bubble"},
        {BerthixAppIntent::quit(), "quit", "Quit", "power"},
    };
    const QList<BerthixIdentityActionDescriptor> &actions = BerthixIdentityActionDescriptor::standardNavigation();
    // The sizes must match before the loop indexes `table` by position; ASSERT ends the test here,
    // so a shorter table is never read past its end.
    ASSERT_EQ(actions.size(), std::size(table));
    for (qsizetype index = 0; index < actions.size(); ++index) {
        const Case &row = table[index];
        // Tags every failure in this pass with the row's id, such as "settings".
        SCOPED_TRACE(row.actionID);
        const BerthixIdentityActionDescriptor &action = actions[index];
        EXPECT_EQ(action.intent(), row.intent);
        EXPECT_EQ(action.actionID(), QString::fromUtf8(row.actionID));
        EXPECT_EQ(action.title(), QString::fromUtf8(row.title));
        EXPECT_EQ(action.systemSymbolName(), QString::fromUtf8(row.symbol));
        const ModUserIdentityActionDescriptor shared = action.sharedDescriptor();
        EXPECT_EQ(shared.id, QString::fromUtf8(row.actionID));
        EXPECT_EQ(shared.title(), QString::fromUtf8(row.title));
        EXPECT_EQ(shared.systemSymbolName, QString::fromUtf8(row.symbol));
        EXPECT_EQ(shared.accessibilityIdentifier,
                  QStringLiteral("BerthixIdentityAction.") + QString::fromUtf8(row.actionID));
    }
}

TEST_F(IdentityActionTest, TurnsExactActionIDsBackIntoIntents)
{
    EXPECT_EQ(BerthixIdentityActionDescriptor::intent(QStringLiteral("feedback")), BerthixAppIntent::openFeedback());
    EXPECT_EQ(BerthixIdentityActionDescriptor::intent(QStringLiteral("quit")), BerthixAppIntent::quit());
    // The lookup is exact: a different case ("Quit"), a trailing space ("quit "), an empty id or
    // an id not offered ("about") all give no intent.
    for (const char *unknown : {"about", "Quit", "", "quit "})
        EXPECT_EQ(BerthixIdentityActionDescriptor::intent(QString::fromUtf8(unknown)), std::nullopt) << unknown;
}

TEST_F(IdentityActionTest, ABuiltDescriptorAnswersInTheLanguageOfTheMoment)
{
    // `last()` is the quit action, given the order the first test fixes.
    const ModUserIdentityActionDescriptor quit =
        BerthixIdentityActionDescriptor::standardNavigation().last().sharedDescriptor();
    EXPECT_EQ(quit.title(), QStringLiteral("Quit"));
    // The same descriptor, built while English was set, now answers in the new language, so its
    // title is looked up on each call rather than stored when it was built.
    speak(QZAppLanguage::korean);
    EXPECT_EQ(quit.title(), QStringLiteral("⟦identity.action.quit⟧"));
}

} // namespace
