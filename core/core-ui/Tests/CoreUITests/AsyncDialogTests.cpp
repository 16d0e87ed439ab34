/*
 * Tests an asynchronous dialog presented as a sheet over a host window, and a text prompt built on
 * it. The tests check which keys and clicks give which answer, where keyboard focus sits, and what
 * comes back when no choice is made. Each test asks through QZAsyncDialog::present or confirm and
 * wraps the result in PendingAnswer: wait returns the answer, and isAnswered tells whether one has
 * arrived. An answer is an action id for a choice, or an empty optional for no choice. The fixture
 * activates the host, and activateSheet activates the sheet, so pressed keys reach the focused
 * control inside it.
 */
#include <QApplication>
#include <QDialog>
#include <QTest>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Presentation/AsyncDialog.h>
#include <CoreUI/Presentation/AsyncTextPrompt.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <TestSupport/FocusTour.h>
#include <TestSupport/Keyboard.h>

#include "SheetFixture.h"

#include <gtest/gtest.h>

#include <functional>

using CoreUITesting::PendingAnswer;
using Answer = std::optional<QString>;
using Role = QZAsyncDialogActionRole;
using CorvaneCoreUI::Appearance;

namespace {

// A sheet as a person meets it: over the shown window they were working in, which is the active window, and made the
// active window itself while it shows, so keys go to whatever has the focus in it.
class AsyncDialogTest : public CoreUITesting::SheetHostTest
{
protected:
    void SetUp() override
    {
        SheetHostTest::SetUp();
        // Failing here stops the test, since key-driven cases would otherwise send keys to a
        // window that is not active.
        ASSERT_TRUE(BerthixKeyboard::activateWindow(host.get()));
    }

    // The window system makes the sheet the key window while it shows.
    void activateSheet() const
    {
        // A fatal assertion in a void helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_NE(sheet(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet()));
        ASSERT_TRUE(BerthixKeyboard::activateWindow(sheet()));
    }
    QDialog *sheet() const
    {
        // The sheet is reached through the presenter attached to the host; a missing presenter or
        // a closed sheet both give null, which tests check after an answer.
        QZModalPresenter *presenter = QZModalPresenter::attached(host.get());
        return presenter ? presenter->sheetWindow() : nullptr;
    }
    // findChild by name matches objectName, so buttons are looked up by their action id.
    QZButton *button(const QString &id) const { return sheet() ? sheet()->findChild<QZButton *>(id) : nullptr; }

    PendingAnswer<Answer> ask(std::vector<QZAsyncDialogAction> actions)
    {
        // The request holds title, message, style and actions, in that order; the host is the
        // window the sheet covers.
        return PendingAnswer<Answer>(QZAsyncDialog::present(
            {QStringLiteral("Title"), QStringLiteral("Message"), QZAsyncDialogStyle::informational, std::move(actions)},
            host.get()));
    }
};

// The default action comes first here, so Return chooses save.
const std::vector<QZAsyncDialogAction> saveOrCancel{
    {QStringLiteral("save"), QStringLiteral("Save"), Role::defaultAction},
    {QStringLiteral("cancel"), QStringLiteral("Cancel"), Role::cancel}};

// In answer, an outer nullopt means the key leaves the sheet up, while an inner empty Answer means
// the sheet closed with no choice.
struct KeyCase
{
    const char *name;
    std::vector<QZAsyncDialogAction> actions;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // None: the key leaves the sheet up.
    std::optional<Answer> answer;
};

class AsyncDialogKeyTest
    : public AsyncDialogTest
    , public ::testing::WithParamInterface<KeyCase>
{
};

// With Cancel before the default, the case table expects Return to choose nothing.
const std::vector<QZAsyncDialogAction> cancelFirst{
    {QStringLiteral("cancel"), QStringLiteral("Cancel"), Role::cancel},
    {QStringLiteral("save"), QStringLiteral("Save"), Role::defaultAction}};

// As a destructive confirmation gives them: the action first, then Cancel.
const std::vector<QZAsyncDialogAction> deleteOrCancel{
    {QStringLiteral("confirm"), QStringLiteral("Delete"), Role::destructive},
    {QStringLiteral("cancel"), QStringLiteral("Cancel"), Role::cancel}};

// Return counts with Shift or the keypad but not with Control or Alt. Escape closes with no choice
// rather than the cancel id. On a destructive question, Space answers cancel, since focus opens on
// Cancel there.
const KeyCase keyCases[] = {
    {"ReturnChoosesTheFirstDefault", saveOrCancel, Qt::Key_Return, Qt::NoModifier, Answer(QStringLiteral("save"))},
    {"KeypadEnterCountsAsReturn", saveOrCancel, Qt::Key_Enter, Qt::KeypadModifier, Answer(QStringLiteral("save"))},
    {"ShiftReturnCountsAsReturn", saveOrCancel, Qt::Key_Return, Qt::ShiftModifier, Answer(QStringLiteral("save"))},
    {"ControlReturnIsNotReturn", saveOrCancel, Qt::Key_Return, Qt::ControlModifier, std::nullopt},
    {"AltReturnIsNotReturn", saveOrCancel, Qt::Key_Return, Qt::AltModifier, std::nullopt},
    {"EscapeIsNoChoiceNotCancel", saveOrCancel, Qt::Key_Escape, Qt::NoModifier, Answer()},
    {"DefaultAfterCancelTakesNoReturn", cancelFirst, Qt::Key_Return, Qt::NoModifier, std::nullopt},
    {"ReturnNeverDestroys", deleteOrCancel, Qt::Key_Return, Qt::NoModifier, std::nullopt},
    {"SpaceOnADestructiveQuestionCancels", deleteOrCancel, Qt::Key_Space, Qt::NoModifier,
     Answer(QStringLiteral("cancel"))},
};

} // namespace

TEST_P(AsyncDialogKeyTest, KeysChooseOnlyWhatTheyShould)
{
    const KeyCase &row = GetParam();
    PendingAnswer<Answer> pending = ask(row.actions);
    ASSERT_NO_FATAL_FAILURE(activateSheet());
    QWidget *focus = QApplication::focusWidget();
    // Focus must be inside the sheet before the key is pressed, so a missing answer is the
    // dialog's doing and not keys going to the host.
    ASSERT_TRUE(sheet()->isAncestorOf(focus))
        << "the sheet's keys go to " << BerthixKeyboard::describe(focus).toStdString();
    BerthixKeyboard::pressKey(row.key, row.modifiers);
    if (row.answer) {
        EXPECT_EQ(pending.wait(), *row.answer);
        return;
    }
    // Events are processed so that any queued answer would have arrived before asserting that none
    // came.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pending.isAnswered());
    EXPECT_EQ(QApplication::focusWidget(), focus) << "a key that chooses nothing leaves the focus where it was";
    // Escape then closes the sheet so the pending answer resolves and no sheet is left for the
    // next parameter.
    BerthixKeyboard::pressKey(Qt::Key_Escape);
    EXPECT_EQ(pending.wait(), Answer());
}

INSTANTIATE_TEST_SUITE_P(Keys, AsyncDialogKeyTest, ::testing::ValuesIn(keyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A question opens with the keys on a button that shows it: the one Return chooses, else the safe one, never the
// destructive one a destructive confirmation puts first; every button Tab reaches shows it in both appearances.
TEST_F(AsyncDialogTest, AQuestionShowsWhereTheKeysAreFromTheStart)
{
    struct Case
    {
        const char *name;
        std::vector<QZAsyncDialogAction> actions;
        // The expected Tab order, as describeStops writes each stop: class name and quoted object
        // name.
        std::vector<std::string> stops;
    };
    const Case cases[] = {
        {"Return chooses Save", saveOrCancel, {"QPushButton \"save\"", "QPushButton \"cancel\""}},
        {"nothing for Return", cancelFirst, {"QPushButton \"cancel\"", "QPushButton \"save\""}},
        {"destructive", deleteOrCancel, {"QPushButton \"cancel\"", "QPushButton \"confirm\""}},
    };
    for (const Case &c : cases) {
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            SCOPED_TRACE(std::string(c.name) + (appearance == Appearance::dark ? ", dark" : ", light"));
            // The appearance is set on each pass so that focus drawing is checked in both light
            // and dark.
            CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
            PendingAnswer<Answer> pending = ask(c.actions);
            ASSERT_NO_FATAL_FAILURE(activateSheet());
            const std::vector<BerthixTesting::FocusStop> stops = BerthixTesting::tabTour(sheet());
            EXPECT_EQ(BerthixTesting::describeStops(stops), c.stops);
            BerthixTesting::expectEveryStopShowsFocus(sheet(), stops);
            // Escape closes each sheet before the next ask, answering no choice.
            BerthixKeyboard::pressKey(Qt::Key_Escape);
            EXPECT_EQ(pending.wait(), Answer());
        }
    }
}

TEST_F(AsyncDialogTest, ClickingAnActionAnswersItsId)
{
    PendingAnswer<Answer> pending = ask({{QStringLiteral("a"), QStringLiteral("A")},
                                         {QStringLiteral("b"), QStringLiteral("B"), Role::destructive},
                                         {QStringLiteral("c"), QStringLiteral("C"), Role::cancel}});
    // The clicked button answers its own id even though its role is destructive.
    QTest::mouseClick(button(QStringLiteral("b")), Qt::LeftButton);
    EXPECT_EQ(pending.wait(), Answer(QStringLiteral("b")));
    EXPECT_EQ(sheet(), nullptr);
    // Once answered, the sheet is gone and the host's focus is back on the field.
    EXPECT_EQ(host->focusWidget(), field);
}

TEST_F(AsyncDialogTest, ASecondDialogAnswersTheFirstWithNoChoice)
{
    // Presenting a second sheet over the same host answers the first with no choice, while the
    // second stays open.
    PendingAnswer<Answer> first = ask(saveOrCancel);
    PendingAnswer<Answer> second = ask({{QStringLiteral("ok"), QStringLiteral("OK")}});
    EXPECT_EQ(first.wait(), Answer());
    EXPECT_FALSE(second.isAnswered());
    QTest::mouseClick(button(QStringLiteral("ok")), Qt::LeftButton);
    EXPECT_EQ(second.wait(), Answer(QStringLiteral("ok")));
}

TEST_F(AsyncDialogTest, NoChoiceWithoutASheetOrOnceItsWindowIsGone)
{
    // With no actions there is no sheet, and the answer is no choice straight away.
    EXPECT_EQ(ask({}).wait(), Answer());

    // A widget that was never shown gives no sheet, so present answers no choice.
    QWidget hidden;
    PendingAnswer<Answer> onHidden(QZAsyncDialog::present(
        {QStringLiteral("T"), QStringLiteral("M"), QZAsyncDialogStyle::warning, saveOrCancel}, &hidden));
    EXPECT_EQ(onHidden.wait(), Answer());

    PendingAnswer<Answer> pending = ask(saveOrCancel);
    ASSERT_NE(sheet(), nullptr);
    // Destroying the host while the sheet is up resolves the pending answer with no choice.
    host.reset();
    EXPECT_EQ(pending.wait(), Answer());
}

TEST_F(AsyncDialogTest, ConfirmAnswersTrueOnlyForTheConfirmButton)
{
    PendingAnswer<bool> destructive(QZAsyncDialog::confirm(QStringLiteral("Delete?"), QStringLiteral("Gone for good."),
                                                           QStringLiteral("Delete"), QStringLiteral("Keep"), host.get(),
                                                           QZAsyncDialogStyle::critical, true));
    // With the critical style and a trailing true, Return sent to the sheet does not confirm; only
    // a click on confirm answers true.
    QTest::keyClick(sheet(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(destructive.isAnswered());
    QTest::mouseClick(button(QStringLiteral("confirm")), Qt::LeftButton);
    EXPECT_EQ(destructive.wait(), true);

    PendingAnswer<bool> escaped(QZAsyncDialog::confirm(QStringLiteral("Leave?"), QStringLiteral("Unsaved."),
                                                       QStringLiteral("Leave"), QStringLiteral("Stay"), host.get()));
    // Escape answers false, the same as declining.
    QTest::keyClick(sheet(), Qt::Key_Escape);
    EXPECT_EQ(escaped.wait(), false);
}

namespace {

class AsyncTextPromptTest : public AsyncDialogTest
{
protected:
    PendingAnswer<Answer> prompt(const QString &initialValue, bool allowsEmptyValue)
    {
        PendingAnswer<Answer> pending(
            QZAsyncTextPrompt::present({QStringLiteral("rename"), QStringLiteral("Rename"), QStringLiteral("New name:"),
                                        initialValue, QStringLiteral("Name"), QStringLiteral("Rename"),
                                        QStringLiteral("Cancel"), allowsEmptyValue, QStringLiteral("A name is needed")},
                                       host.get()));
        // The sheet is activated before returning, so later typing goes to the focused input.
        activateSheet();
        return pending;
    }
    QLineEdit *input() const
    {
        // The input view is found by object name, and preferredFirstResponder gives the line edit
        // that takes the keys.
        return sheet()
            ->findChild<QZTextInputView *>(QStringLiteral("QZAsyncTextPrompt.Input"))
            ->preferredFirstResponder();
    }
};

} // namespace

TEST_F(AsyncTextPromptTest, ConfirmAnswersTheTextAsTyped)
{
    PendingAnswer<Answer> pending = prompt(QString(), false);
    ASSERT_EQ(QApplication::focusWidget(), input());
    // The answer keeps the leading and trailing spaces: nothing is trimmed on confirm.
    ASSERT_TRUE(BerthixKeyboard::typeText(QStringLiteral("  a ")));
    BerthixKeyboard::pressKey(Qt::Key_Return);
    EXPECT_EQ(pending.wait(), Answer(QStringLiteral("  a ")));
}

// The first key typed replaces the proposed value, without a click into the field first.
TEST_F(AsyncTextPromptTest, TypingReplacesTheProposedValue)
{
    // The answer is "Work" and not the proposed value with text added, so the first keystroke
    // replaces what was proposed.
    PendingAnswer<Answer> pending = prompt(QStringLiteral("Profile 2"), false);
    ASSERT_EQ(QApplication::focusWidget(), input());
    ASSERT_TRUE(BerthixKeyboard::typeText(QStringLiteral("Work")));
    BerthixKeyboard::pressKey(Qt::Key_Return);
    EXPECT_EQ(pending.wait(), Answer(QStringLiteral("Work")));
}

TEST_F(AsyncTextPromptTest, ABlankEntryCannotBeConfirmed)
{
    PendingAnswer<Answer> pending = prompt(QString(), false);
    QZButton *confirm = button(QStringLiteral("confirm"));
    // With empty values disallowed, confirm starts disabled with the given tooltip; a single space
    // keeps it disabled, so blank text counts as empty here even though confirmed text is not
    // trimmed.
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(confirm->toolTip(), QStringLiteral("A name is needed"));
    ASSERT_TRUE(BerthixKeyboard::typeText(QStringLiteral(" ")));
    EXPECT_FALSE(confirm->isEnabled());
    // Neither Return nor a click on the disabled button answers.
    BerthixKeyboard::pressKey(Qt::Key_Return);
    BerthixKeyboard::clickAt(confirm);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pending.isAnswered());
    ASSERT_TRUE(BerthixKeyboard::typeText(QStringLiteral("x")));
    EXPECT_TRUE(confirm->isEnabled());
    // Once the text is valid the tooltip is cleared.
    EXPECT_TRUE(confirm->toolTip().isEmpty());
    BerthixKeyboard::pressKey(Qt::Key_Escape);
    EXPECT_EQ(pending.wait(), Answer());
}

TEST_F(AsyncTextPromptTest, AnEmptyEntryIsAnAnswerWhenAllowed)
{
    PendingAnswer<Answer> pending = prompt(QString(), true);
    // With empty values allowed, the empty string is an answer, distinct from no choice.
    QTest::mouseClick(button(QStringLiteral("confirm")), Qt::LeftButton);
    EXPECT_EQ(pending.wait(), Answer(QString()));
}

TEST_F(AsyncTextPromptTest, EveryWayOutHandsTheKeyboardBackToTheWindowAndTheControlThatHadIt)
{
    struct Case
    {
        const char *name;
        std::function<void()> close;
        Answer answer;
    };
    const Case cases[] = {
        {"Return confirms", [] { BerthixKeyboard::pressKey(Qt::Key_Return); }, Answer(QStringLiteral("Work"))},
        {"the confirm button", [this] { QTest::mouseClick(button(QStringLiteral("confirm")), Qt::LeftButton); },
         Answer(QStringLiteral("Work"))},
        {"the cancel button", [this] { QTest::mouseClick(button(QStringLiteral("cancel")), Qt::LeftButton); },
         Answer()},
        {"Escape", [] { BerthixKeyboard::pressKey(Qt::Key_Escape); }, Answer()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass restarts with the host active and the field focused, so the checks after
        // closing prove focus returned to that control.
        QApplication::setActiveWindow(host.get());
        field->setFocus();
        PendingAnswer<Answer> pending = prompt(QStringLiteral("Work"), false);
        ASSERT_NE(sheet(), nullptr);
        c.close();
        EXPECT_EQ(pending.wait(), c.answer);
        EXPECT_EQ(QApplication::activeWindow(), host.get());
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}
