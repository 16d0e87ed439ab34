/*
 * Checks the search input and the editable text area. onChange fires for user edits but not for
 * text set in code, the focus border follows focus and the enabled flag, and the clear button is
 * tinted for the appearance in force. The record helper wires each view to the shared changes list
 * and makes it the active window before focus and keys are sent.
 */
#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Components/SearchInputView.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using CorvaneCoreUI::Appearance;

namespace {

class SearchAndTextAreaTest : public KitWidgetTest
{
protected:
    // Shows the view and makes it the active window, so that setFocus gives it the keyboard focus
    // that the focus-border checks read.
    template<typename View>
    void record(View &view)
    {
        view.onChange = [this](const QString &text) { changes.append(text); };
        view.show();
        QApplication::setActiveWindow(&view);
    }

    QStringList changes;
};

TEST_F(SearchAndTextAreaTest, SearchReportsEveryUserEditAndReturnButNotTextSetInCode)
{
    QZSearchInputView search(QStringLiteral("Filter"), QString(), QStringLiteral("Search"), std::nullopt);
    record(search);
    search.searchField()->setFocus();
    // One key gives one report of the new text, straight away.
    QTest::keyClick(search.searchField(), Qt::Key_A);
    EXPECT_EQ(changes, QStringList{QStringLiteral("a")}) << "at once, from the edit itself";
    // Return reports the unchanged text a second time.
    QTest::keyClick(search.searchField(), Qt::Key_Return);
    EXPECT_EQ(changes, (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
    search.setStringValue(QStringLiteral("code"));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(search.stringValue(), QStringLiteral("code"));
    EXPECT_EQ(search.searchField()->objectName(), QStringLiteral("QZSearchInputView.Field"));
}

TEST_F(SearchAndTextAreaTest, FocusBorderWhileFocusedDependsOnEnabledOnlyForTheSearchInput)
{
    // The two controls differ on purpose: a disabled text area can still hold the focus to be read and selected.
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        QZSearchInputView search(QStringLiteral("Filter"), QString(), std::nullopt, std::nullopt);
        record(search);
        search.searchField()->setFocus();
        // The update arrives while the field already holds focus, so the border must follow the
        // enabled flag alone.
        search.update(QStringLiteral("Filter"), std::nullopt, std::nullopt, QZInputState::normal(), enabled);
        EXPECT_EQ(search.chrome()->isFocused(), enabled);

        QZEditableTextArea area(QStringLiteral("Message"), QStringLiteral("Hello"), std::nullopt, std::nullopt,
                                QZInputState::normal(), enabled);
        record(area);
        // Unlike the search input, the text area shows its focus whether enabled or not, and loses
        // the border when focus goes.
        area.textView()->setFocus();
        EXPECT_TRUE(area.isEditing());
        EXPECT_TRUE(area.chrome()->isFocused());
        area.textView()->clearFocus();
        EXPECT_FALSE(area.chrome()->isFocused());
    }
}

// The clear button of a search field stays visible on a dark field: it is drawn in the muted symbol colour of the
// appearance in force, also after the appearance changes under a field made before.
TEST_F(SearchAndTextAreaTest, ClearButtonTakesTheMutedSymbolColourOfEachAppearance)
{
    QZSearchInputView search(QString(), QStringLiteral("Safari"), std::nullopt, std::nullopt);
    // This is the object name QLineEdit gives its clear-button action.
    const auto *clear = search.searchField()->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    ASSERT_NE(clear, nullptr);
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(int(appearance));
        // The appearance changes after the field exists, so the icon must follow it.
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        // The most opaque pixel of the rendered icon stands for the symbol colour, which skips
        // faint anti-aliased edges. It is then compared without alpha.
        const QImage picture = clear->icon().pixmap(32, 32).toImage();
        QColor strongest(Qt::transparent);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y).alpha() > strongest.alpha())
                    strongest = picture.pixelColor(x, y);
        EXPECT_EQ(strongest.rgb(), resolved(QZUIDesignTokens::system().atom().symbol.muted.color, appearance).rgb());
    }
}

TEST_F(SearchAndTextAreaTest, TextAreaReportsTypingNotTextSetInCodeAndADisabledOneTakesNoTyping)
{
    QZEditableTextArea area(QStringLiteral("Message"), QString(), QStringLiteral("Write here"), std::nullopt);
    record(area);
    area.textView()->setFocus();
    QTest::keyClicks(area.textView(), QStringLiteral("hi"));
    // Each keystroke reports the whole text so far.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("h"), QStringLiteral("hi")}));
    area.setStringValue(QString());
    EXPECT_EQ(changes.size(), 2);
    // Disabled by update, the area ignores typing. The nullopt placeholder argument leaves the old
    // placeholder in place.
    area.update(QStringLiteral("Message"), std::nullopt, std::nullopt, QZInputState::normal(), false);
    QTest::keyClicks(area.textView(), QStringLiteral("x"));
    EXPECT_EQ(area.stringValue(), QString());
    EXPECT_EQ(area.textView()->placeholderText(), QStringLiteral("Write here")) << "kept without a new one";
}

} // namespace
