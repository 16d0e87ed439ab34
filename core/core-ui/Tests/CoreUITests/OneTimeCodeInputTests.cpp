/*
 * Tests the one-time-code input, where a backing line edit takes keys and clicks while a row of
 * slot views, one per allowed character, draws each character, the caret and the selection
 * highlight. qzNormalizedCodeCharacters filters text by the character policy and cuts it to the
 * slot count. Typing, pasting and setStringValue all end up with filtered text. The fixture shows
 * an active input whose onChange and onSubmit append to lists. Tests can thus check that user
 * edits report each accepted change once, code-set values report none and Return submits.
 */
#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/OneTimeCodeSlotView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/NativeControlStyle.h>

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVariantAnimation>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;

namespace {

class OneTimeCodeInputTest : public KitWidgetTest
{
protected:
    // Reduce motion is a shared option; resetting it keeps a test that turns it on from changing
    // later tests' caret animation.
    ~OneTimeCodeInputTest() override { QZDisplayOptions::shared().setReduceMotion(false); }

    // Shows the input and makes it the active window, so that focus, key clicks and caret display
    // reach it as they would for a user.
    std::unique_ptr<QZOneTimeCodeInputView> shownInput(
        const QString &value, int digits = 6, QZCodeCharacterPolicy policy = QZCodeCharacterPolicy::asciiDigits)
    {
        auto input = std::make_unique<QZOneTimeCodeInputView>(QStringLiteral("Code"), value, digits, policy,
                                                              std::nullopt, std::nullopt);
        input->onChange = [this](const QString &code) { changes.append(code); };
        input->onSubmit = [this](const QString &code) { submits.append(code); };
        input->show();
        QApplication::setActiveWindow(input.get());
        return input;
    }

    // Maps a slot's centre into backing-field coordinates through their common window, since the
    // slots and the field need not be parent and child; tests click the field at that point to hit
    // that slot.
    static QPoint centreOfSlot(const QZOneTimeCodeInputView &input, int index)
    {
        const QWidget *slot = input.slotViews()[index];
        return input.backingField()->mapFrom(slot->window(), slot->mapTo(slot->window(), slot->rect().center()));
    }

    QStringList changes;
    QStringList submits;
};

TEST(OneTimeCodeCharacters, ThePolicyFiltersAndTheCountCuts)
{
    struct Case
    {
        QString text;
        QZCodeCharacterPolicy policy;
        int limit;
        QString code;
    };
    const auto digits = QZCodeCharacterPolicy::asciiDigits;
    const auto letters = QZCodeCharacterPolicy::asciiUppercaseLetters;
    // Separators and the escaped non-ASCII characters are dropped and lowercase ASCII letters are
    // capitalised before the limit applies. For "a1bc" with letters the 1 goes, giving ABC; for
    // the letters row with limit 2, ZZY is cut to ZZ.
    const Case table[] = {
        {QStringLiteral("123 456"), digits, 6, QStringLiteral("123456")},
        {QStringLiteral("123456789012"), digits, 6, QStringLiteral("123456")},
        {QStringLiteral("12-3a\u0665\uFF14"), digits, 6, QStringLiteral("123")},
        {QStringLiteral("a1bc"), letters, 6, QStringLiteral("ABC")},
        {QStringLiteral("\u00e9zZ-y"), letters, 2, QStringLiteral("ZZ")},
        {QString(), digits, 6, QString()},
    };
    for (const Case &row : table)
        EXPECT_EQ(qzNormalizedCodeCharacters(row.text, row.policy, row.limit), row.code) << row.text.toStdString();
}

// Paste arrives as one edit, so the six filtered digits are reported once rather than once per
// character, and filling every slot makes the input complete.
TEST_F(OneTimeCodeInputTest, PastingAFormattedCodeKeepsItsDigitsWithOneChange)
{
    const auto input = shownInput(QString());
    input->backingField()->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("123 456"));
    QTest::keySequence(input->backingField(), QKeySequence::Paste);
    EXPECT_EQ(input->stringValue(), QStringLiteral("123456"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("123456")});
    EXPECT_TRUE(input->isComplete());
    EXPECT_EQ(input->slotViews()[5]->digitLabel()->text(), QStringLiteral("6"));
}

// Each accepted key reports once, while the rejected 1 reports nothing; the backing field holds
// only the capitals.
TEST_F(OneTimeCodeInputTest, RejectedTypingChangesNothingAndLettersBecomeCapitals)
{
    const auto input = shownInput(QString(), 4, QZCodeCharacterPolicy::asciiUppercaseLetters);
    input->backingField()->setFocus();
    QTest::keyClicks(input->backingField(), QStringLiteral("a1b"));
    EXPECT_EQ(input->stringValue(), QStringLiteral("AB"));
    EXPECT_EQ(input->backingField()->text(), QStringLiteral("AB"));
    EXPECT_EQ(changes, (QStringList{QStringLiteral("A"), QStringLiteral("AB")}));
}

// Values set from code are filtered like typed ones ("12 34" becomes 1234) but fire no onChange;
// four of six slots filled is not complete.
TEST_F(OneTimeCodeInputTest, ValueSetInCodeIsFilteredAndCallsNothing)
{
    const auto input = shownInput(QString());
    input->setStringValue(QStringLiteral("12 34"));
    input->setStringValue(QStringLiteral("1234"));
    EXPECT_EQ(input->stringValue(), QStringLiteral("1234"));
    EXPECT_FALSE(input->isComplete());
    EXPECT_TRUE(changes.isEmpty());
}

// In 1234, a click on slot 1 selects the 2; a click on slot 5, past the code, puts the caret at
// position 4, shown in slot 4; a double click highlights the four filled slots.
TEST_F(OneTimeCodeInputTest, AClickOnAFilledSlotSelectsItsCharacterAndPastTheCodePutsTheCaretAfterIt)
{
    const auto input = shownInput(QStringLiteral("1234"));
    QTest::mouseClick(input->backingField(), Qt::LeftButton, {}, centreOfSlot(*input, 1));
    ASSERT_TRUE(input->isEditing());
    EXPECT_EQ(input->backingField()->selectionStart(), 1);
    EXPECT_EQ(input->backingField()->selectedText(), QStringLiteral("2"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(input->slotViews()[i]->isHighlighted(), i == 1) << i;

    QTest::mouseClick(input->backingField(), Qt::LeftButton, {}, centreOfSlot(*input, 5));
    EXPECT_FALSE(input->backingField()->hasSelectedText());
    EXPECT_EQ(input->backingField()->cursorPosition(), 4);
    EXPECT_TRUE(input->slotViews()[4]->showsCaret());

    QTest::mouseDClick(input->backingField(), Qt::LeftButton, {}, centreOfSlot(*input, 0));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(input->slotViews()[i]->isHighlighted(), i < 4) << i;
}

// With "12" the caret sits in slot 2. The blink loops forever (-1), and its duration is the token
// given in seconds, compared in milliseconds. Reduced motion removes the animation but keeps the
// caret visible.
TEST_F(OneTimeCodeInputTest, CaretBlinksUnlessMotionIsReduced)
{
    const auto input = shownInput(QStringLiteral("12"));
    input->backingField()->setFocus();
    QZOneTimeCodeSlotView *caretSlot = input->slotViews()[2];
    ASSERT_TRUE(caretSlot->showsCaret());
    ASSERT_NE(caretSlot->caretAnimation(), nullptr);
    EXPECT_EQ(caretSlot->caretAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(caretSlot->caretAnimation()->loopCount(), -1);
    EXPECT_EQ(caretSlot->caretAnimation()->duration(),
              int(QZUIDesignTokens::system().component().oneTimeCodeInput.caretBlinkDuration * 1000));

    QZDisplayOptions::shared().setReduceMotion(true);
    EXPECT_TRUE(caretSlot->caretView()->isVisible());
    EXPECT_EQ(caretSlot->caretAnimation(), nullptr);
    QZDisplayOptions::shared().setReduceMotion(false);
    EXPECT_NE(caretSlot->caretAnimation(), nullptr);
}

// Return submits whatever is there, even two of six, and counts as no edit.
TEST_F(OneTimeCodeInputTest, ReturnSubmitsAPartialCode)
{
    const auto input = shownInput(QStringLiteral("12"));
    input->backingField()->setFocus();
    QTest::keyClick(input->backingField(), Qt::Key_Return);
    EXPECT_EQ(submits, QStringList{QStringLiteral("12")});
    EXPECT_TRUE(changes.isEmpty());
}

// The last argument of update turns the input off: clicks start no editing, the cursor is the
// arrow and no slot draws a caret.
TEST_F(OneTimeCodeInputTest, DisabledInputIgnoresClicksAndShowsNoCaret)
{
    const auto input = shownInput(QStringLiteral("12"));
    input->update(QStringLiteral("Code"), std::nullopt, std::nullopt, QZInputState::normal(), false);
    QTest::mouseClick(input->backingField(), Qt::LeftButton, {}, centreOfSlot(*input, 0));
    EXPECT_FALSE(input->isEditing());
    EXPECT_EQ(input->backingField()->cursor().shape(), Qt::ArrowCursor);
    for (const QZOneTimeCodeSlotView *slot : input->slotViews())
        EXPECT_FALSE(slot->showsCaret());
}

TEST_F(OneTimeCodeInputTest, AnErrorGivesEverySlotTheErrorBorderAndShowsItsMessage)
{
    const auto input = shownInput(QStringLiteral("12"));
    input->update(QStringLiteral("Code"), std::nullopt, std::nullopt,
                  QZInputState::error(QStringLiteral("That code has expired.")));
    // Every slot, filled or empty, must take the error border colour.
    for (const QZOneTimeCodeSlotView *slot : input->slotViews())
        EXPECT_EQ(QZNativeControlStyle::semanticLayer(slot)->borderColor, resolved(control.errorBorderColor));
    EXPECT_EQ(input->container()->detailLabel()->text(), QStringLiteral("That code has expired."));
}

} // namespace
