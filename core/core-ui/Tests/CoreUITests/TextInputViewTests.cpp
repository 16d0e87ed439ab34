/*
 * Tests the text input view, mostly its secure kind, where a reveal button swaps a hidden field
 * for a revealed one holding the same text. The fixture builds a shown, active input and records
 * its onChange and onSubmit calls. Tests check that revealing moves focus and selection between
 * the two fields without reporting edits, and that a recorded selection is clamped to a shortened
 * text. They also check what each key and setter reports, that update keeps an absent placeholder,
 * and how the form control container names itself and shows helper or error text.
 */
#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Components/TextLabel.h>

#include <QLineEdit>
#include <QTest>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using SelectionRange = QZTextInputView::SelectionRange;

namespace {

class TextInputViewTest : public KitWidgetTest
{
protected:
    // A secure input in a shown, active window, recording what it reports.
    std::unique_ptr<QZTextInputView> shownSecureInput(const QString &value)
    {
        // The two nullopt arguments leave out the placeholder and the helper text.
        auto input = std::make_unique<QZTextInputView>(QStringLiteral("Password"), value, std::nullopt,
                                                       QZTextInputKind::secure, std::nullopt);
        record(*input);
        input->show();
        // Focus only takes in an active window; without this, the hasFocus checks would fail.
        QApplication::setActiveWindow(input.get());
        return input;
    }

    // Each call is logged with a prefix, so the order of change and submit calls is kept in one
    // list.
    void record(QZTextInputView &input)
    {
        input.onChange = [this](const QString &text) { calls.append(QStringLiteral("change:") + text); };
        input.onSubmit = [this](const QString &text) { calls.append(QStringLiteral("submit:") + text); };
    }

    // A selection as location and length. QLineEdit gives start -1 and length 0 when nothing is
    // selected.
    static SelectionRange selectionOf(const QLineEdit *field)
    {
        return {field->selectionStart(), field->selectionLength()};
    }

    QStringList calls;
};

TEST_F(TextInputViewTest, RevealingAndHidingKeepsTextSelectionAndFocus)
{
    const auto input = shownSecureInput(QStringLiteral("correct horse"));
    input->textField()->setFocus();
    // Selects "rrec", characters 2 to 5.
    input->textField()->setSelection(2, 4);
    ASSERT_TRUE(input->isEditing());

    QTest::mouseClick(input->revealButton(), Qt::LeftButton);
    EXPECT_TRUE(input->isSecureTextRevealed());
    EXPECT_TRUE(input->revealedTextField()->isVisible());
    EXPECT_FALSE(input->textField()->isVisible());
    EXPECT_TRUE(input->revealedTextField()->hasFocus());
    EXPECT_EQ(input->revealedTextField()->text(), QStringLiteral("correct horse"));
    EXPECT_EQ(selectionOf(input->revealedTextField()), (SelectionRange{2, 4}));
    EXPECT_EQ(input->revealButton()->symbolName(), QStringLiteral("eye.slash"));
    EXPECT_EQ(input->revealButton()->accessibleName(), QStringLiteral("Hide Password"));
    // The chrome stays focused across the swap, because one of its fields holds focus throughout.
    EXPECT_TRUE(input->chrome()->isFocused());

    QTest::mouseClick(input->revealButton(), Qt::LeftButton);
    EXPECT_FALSE(input->isSecureTextRevealed());
    EXPECT_TRUE(input->textField()->hasFocus());
    EXPECT_EQ(input->stringValue(), QStringLiteral("correct horse"));
    EXPECT_EQ(selectionOf(input->textField()), (SelectionRange{2, 4}));
    EXPECT_EQ(input->revealButton()->symbolName(), QStringLiteral("eye"));
    // Neither toggle calls onChange or onSubmit.
    EXPECT_TRUE(calls.isEmpty()) << "revealing is no edit";
}

TEST_F(TextInputViewTest, RevealPutsTheCaretAtTheEndOrClampsARecordedSelection)
{
    struct Case
    {
        const char *name;
        std::optional<SelectionRange> edited;
        QString shortenedTo;
        SelectionRange expected;
    };
    // Traced on "abcdef": with no edit, the caret goes to the end, 6. A selection of 3 from 3 on a
    // text cut to "abcd" ends at 4, leaving length 1. A caret at 6 on "ab" clamps to 2.
    const Case table[] = {
        {"never edited", std::nullopt, QString(), {6, 0}},
        {"selection past a shortened text", SelectionRange{3, 3}, QStringLiteral("abcd"), {3, 1}},
        {"caret past a shortened text", SelectionRange{6, 0}, QStringLiteral("ab"), {2, 0}},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        const auto input = shownSecureInput(QStringLiteral("abcdef"));
        if (row.edited) {
            input->textField()->setFocus();
            input->textField()->setSelection(int(row.edited->location), int(row.edited->length));
            input->textField()->clearFocus();
            // By the time focus leaves, the selection is recorded as lastSelectionRange.
            EXPECT_EQ(input->lastSelectionRange(), row.edited);
        }
        // An empty shortenedTo leaves the text as given.
        if (!row.shortenedTo.isEmpty())
            input->setStringValue(row.shortenedTo);
        input->toggleSecureTextVisibility();
        const QLineEdit *field = input->revealedTextField();
        ASSERT_TRUE(field->hasFocus());
        // A field with no selection is read as its caret position with length 0, the form the
        // expected ranges use.
        const SelectionRange shown =
            field->hasSelectedText() ? selectionOf(field) : SelectionRange{field->cursorPosition(), 0};
        EXPECT_EQ(shown, row.expected);
        // Revealing also stores the clamped range as the recorded one.
        EXPECT_EQ(input->lastSelectionRange(), row.expected);
    }
}

TEST_F(TextInputViewTest, ReturnCallsChangeThenSubmitOnceEach)
{
    const auto input = shownSecureInput(QString());
    input->textField()->setFocus();
    QTest::keyClicks(input->textField(), QStringLiteral("ab"));
    // The calls from typing are cleared, so only the calls from Return remain.
    calls.clear();
    QTest::keyClick(input->textField(), Qt::Key_Return);
    // Return reports the current text as a change before submitting it, even though it did not
    // alter the text.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("change:ab"), QStringLiteral("submit:ab")}));
    // The revealed field, though not shown, already holds the typed text.
    EXPECT_EQ(input->revealedTextField()->text(), QStringLiteral("ab")) << "the hidden field is kept in step";
}

TEST_F(TextInputViewTest, TypingReportsEachEditAndTextSetInCodeReportsNothing)
{
    const auto input = shownSecureInput(QString());
    input->textField()->setFocus();
    QTest::keyClicks(input->textField(), QStringLiteral("hi"));
    // One change per keystroke, each with the whole text so far.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("change:h"), QStringLiteral("change:hi")}));
    calls.clear();
    input->setStringValue(QStringLiteral("set"));
    // setStringValue reports nothing but still sets the value.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(input->stringValue(), QStringLiteral("set"));
}

TEST_F(TextInputViewTest, EmptyingARevealedInputHidesItAndRefocusesOnlyWhileEditing)
{
    // Runs once with the revealed field keeping focus and once after it has lost focus.
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing);
        const auto input = shownSecureInput(QStringLiteral("secret"));
        input->toggleSecureTextVisibility();
        if (!editing)
            input->revealedTextField()->clearFocus();
        input->setStringValue(QString());
        // Emptying the text ends the reveal. Focus goes back to the hidden field only if the
        // revealed one had it.
        EXPECT_FALSE(input->isSecureTextRevealed());
        EXPECT_EQ(input->textField()->hasFocus(), editing);
    }
}

TEST_F(TextInputViewTest, ChromeShowsFocusOnlyWhileAnEnabledFieldIsEdited)
{
    const auto input = shownSecureInput(QString());
    input->textField()->setFocus();
    EXPECT_TRUE(input->chrome()->isFocused());
    input->update(QStringLiteral("Password"), std::nullopt, std::nullopt, QZInputState::normal(), false);
    // The trailing false disables the input, so the chrome drops its focus look and the reveal
    // button is disabled.
    EXPECT_FALSE(input->chrome()->isFocused()) << "a disabled input draws no focus border";
    EXPECT_FALSE(input->revealButton()->isEnabled());
}

TEST_F(TextInputViewTest, UpdateKeepsAnAbsentPlaceholderAndNamesFieldsByTitleElsePlaceholder)
{
    QZTextInputView input(QString(), QString(), QStringLiteral("you@example.com"), QZTextInputKind::plain,
                          std::nullopt);
    // With an empty title, the placeholder serves as the field's accessible name.
    EXPECT_EQ(input.textField()->accessibleName(), QStringLiteral("you@example.com"));
    // Only the secure kind gets a reveal button.
    EXPECT_EQ(input.revealButton(), nullptr);
    // A nullopt placeholder keeps the existing one, while the new title becomes the accessible
    // name.
    input.update(QStringLiteral("E-mail"), std::nullopt, std::nullopt);
    EXPECT_EQ(input.textField()->placeholderText(), QStringLiteral("you@example.com"));
    EXPECT_EQ(input.textField()->accessibleName(), QStringLiteral("E-mail"));
    EXPECT_EQ(input.textField()->objectName(), QStringLiteral("QZTextInputView.Field"));
}

TEST_F(TextInputViewTest, ContainerShowsHelperOrErrorAndNamesItself)
{
    QZTextInputView input(QStringLiteral("Name"), QString(), std::nullopt, QZTextInputKind::plain,
                          QStringLiteral("Required"));
    QZFormControlContainer *container = input.container();
    const QZAtomicTokens::Text text = QZUIDesignTokens::system().atom().text;
    struct Row
    {
        QString title;
        std::optional<QString> helper;
        QZInputState state;
        QString detail;
        QColor color;
        QString accessibleName;
    };
    // Rows run in order on the same input: a helper alone; an error that replaces the helper and
    // uses the destructive colour; neither; and no title, which hides the title label and leaves
    // the container unnamed.
    const Row table[] = {
        {QStringLiteral("Name"), QStringLiteral("Required"), QZInputState::normal(), QStringLiteral("Required"),
         resolved(text.secondary), QStringLiteral("Name. Required")},
        {QStringLiteral("Name"), QStringLiteral("Required"), QZInputState::error(QStringLiteral("Too short")),
         QStringLiteral("Too short"), resolved(text.destructive), QStringLiteral("Name. Too short")},
        {QStringLiteral("Name"), std::nullopt, QZInputState::normal(), QString(), resolved(text.secondary),
         QStringLiteral("Name")},
        {QString(), std::nullopt, QZInputState::normal(), QString(), resolved(text.secondary), QString()},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.accessibleName.toStdString());
        input.update(row.title, std::nullopt, row.helper, row.state);
        EXPECT_EQ(container->titleLabel()->isHidden(), row.title.isEmpty());
        EXPECT_EQ(container->detailLabel()->text(), row.detail);
        EXPECT_EQ(container->detailLabel()->isHidden(), row.detail.isEmpty());
        EXPECT_EQ(container->detailLabel()->resolvedTextColor(), row.color);
        // The container's name is the title, followed by ". " and the detail when one is shown.
        EXPECT_EQ(container->accessibleName(), row.accessibleName);
        EXPECT_EQ(input.chrome()->inputState(), row.state);
    }
}

} // namespace
