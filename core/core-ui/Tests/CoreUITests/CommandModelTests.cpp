/*
 * Tests the command model's value types and their mapping to Qt key sequences. It covers a
 * shortcut's display text, its default modifier, dropped device-dependent bits and key case in
 * equality. It also covers command id equality, the defaults of definition fields left out, and
 * keySequence for letters, punctuation, special keys and keys that are empty or too long. The
 * tables use SCOPED_TRACE, so a failure names its row.
 */
#include <CoreUI/Commands/CommandModel.h>
#include <CoreUI/Commands/ShortcutKeySequence.h>

#include <gtest/gtest.h>

namespace {

using Flag = QZModifierFlag;

struct DisplayCase
{
    const char *name;
    QString key;
    QZModifierFlags modifiers;
    QString displayText;
};

TEST(KeyboardShortcutTest, DisplayTextShowsModifiersInFixedOrderThenTheKeyUpperCased)
{
    // Listed in the reverse of the displayed order ⌃⌥⇧⌘, so this row and the shuffled one show
    // that the output order is fixed whatever order the flags are combined in.
    const Flag all[] = {Flag::command, Flag::shift, Flag::option, Flag::control};
    // The letter key is upper-cased for display, only command, shift, option and control produce
    // glyphs, and Escape, Return, Tab and Delete become symbols instead of characters.
    const DisplayCase cases[] = {
        {"command k", QStringLiteral("k"), Flag::command, QStringLiteral("⌘K")},
        {"all four given backwards", QStringLiteral("p"), all[0] | all[1] | all[2] | all[3], QStringLiteral("⌃⌥⇧⌘P")},
        {"all four given shuffled", QStringLiteral("p"), Flag::shift | Flag::control | Flag::command | Flag::option,
         QStringLiteral("⌃⌥⇧⌘P")},
        {"bare letter", QStringLiteral("f"), {}, QStringLiteral("F")},
        {"bare comma", QStringLiteral(","), {}, QStringLiteral(",")},
        {"caps lock, function, keypad and help add nothing", QStringLiteral("x"),
         Flag::option | Flag::capsLock | Flag::function | Flag::numericPad | Flag::help, QStringLiteral("⌥X")},
        {"upper-case key", QStringLiteral("K"), Flag::command, QStringLiteral("⌘K")},
        {"escape", QString(QChar(0x1b)), {}, QStringLiteral("⎋")},
        {"return", QStringLiteral("\r"), Flag::command, QStringLiteral("⌘↩")},
        {"tab", QStringLiteral("\t"), Flag::control, QStringLiteral("⌃⇥")},
        {"delete", QString(QChar(0x7f)), Flag::command, QStringLiteral("⌘⌫")},
    };
    for (const DisplayCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QZKeyboardShortcut(c.key, c.modifiers).displayText(), c.displayText);
    }
}

TEST(KeyboardShortcutTest, CommandIsTheDefaultModifier)
{
    // The single-argument constructor takes command as the modifier.
    EXPECT_EQ(QZKeyboardShortcut(QStringLiteral("k")).modifiers(), QZModifierFlags(Flag::command));
}

TEST(KeyboardShortcutTest, DeviceDependentBitsAreDroppedAtConstruction)
{
    constexpr unsigned leftCommandKeyBit = 0x8;
    // The extra bit is cleared at construction, so this shortcut's modifiers hold only command.
    const QZKeyboardShortcut withLeftCommand(QStringLiteral("k"),
                                             QZModifierFlags::fromInt(unsigned(Flag::command) | leftCommandKeyBit));
    const QZKeyboardShortcut plain(QStringLiteral("k"), Flag::command);
    EXPECT_EQ(withLeftCommand.modifiers().toInt(), unsigned(Flag::command));
    EXPECT_EQ(withLeftCommand, plain);
    // Equal shortcuts must hash alike under the same seed, here 7, or they would split in hashed
    // containers.
    EXPECT_EQ(qHash(withLeftCommand, 7), qHash(plain, 7));
}

TEST(KeyboardShortcutTest, KeyCaseTellsShortcutsApartThoughTheyShowAlike)
{
    const QZKeyboardShortcut lower(QStringLiteral("k"));
    const QZKeyboardShortcut upper(QStringLiteral("K"));
    // "k" and "K" are unequal yet both display as ⌘K, which is why the catalog's conflict check
    // keeps them apart.
    EXPECT_NE(lower, upper);
    EXPECT_EQ(lower.displayText(), upper.displayText());
}

TEST(CommandIDTest, EqualityIsExactStringEquality)
{
    EXPECT_EQ(QZCommandID("open"), QZCommandID(QStringLiteral("open")));
    EXPECT_EQ(qHash(QZCommandID("open"), 3), qHash(QZCommandID(QStringLiteral("open")), 3));
    // Comparison is case-sensitive, so "open" and "Open" are different commands.
    EXPECT_NE(QZCommandID("open"), QZCommandID("Open"));
}

TEST(CommandDefinitionTest, LeftOutFieldsAreEnabledNormalAndWithoutKeywords)
{
    // keywords, role and state are left out, so their defaults are what is checked.
    const QZCommandDefinition definition{.id = "open",
                                         .title = QStringLiteral("Open"),
                                         .category = QStringLiteral("File"),
                                         .shortcut = std::nullopt,
                                         .perform = [](QZCommandInvocationSource) {}};
    EXPECT_TRUE(definition.keywords.isEmpty());
    EXPECT_EQ(definition.role, QZCommandRole::normal);
    // The default state callback reports enabled.
    EXPECT_EQ(definition.state(), QZCommandState::enabled());
    // A disabled state may carry no reason at all.
    EXPECT_EQ(QZCommandState::disabled(std::nullopt).unavailableReason(), std::nullopt);
}

struct SequenceCase
{
    const char *name;
    QZKeyboardShortcut shortcut;
    QKeySequence sequence;
};

TEST(ShortcutKeySequenceTest, MapsModifiersAndKeysToWhatQtPresses)
{
    // Defaults to command like the shortcut constructor, so most rows give only the key.
    const auto shortcut = [](QString key, QZModifierFlags modifiers = Flag::command) {
        return QZKeyboardShortcut(std::move(key), modifiers);
    };
    // Command maps to CTRL, option to ALT and control to META. An upper-case letter adds SHIFT.
    // The arrow and function-key rows map to Qt's named keys, and an empty key or one of two
    // characters gives an empty sequence.
    const SequenceCase cases[] = {
        {"command k", shortcut(QStringLiteral("k")), QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"upper-case letter holds shift", shortcut(QStringLiteral("K")),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)},
        {"command shift e", shortcut(QStringLiteral("e"), Flag::command | Flag::shift),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
        {"command comma", shortcut(QStringLiteral(",")), QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"command plus", shortcut(QStringLiteral("+")), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"command digit", shortcut(QStringLiteral("1")), QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"bare escape", shortcut(QStringLiteral("\x1b"), {}), QKeySequence(Qt::Key_Escape)},
        {"control option return", shortcut(QStringLiteral("\r"), Flag::control | Flag::option),
         QKeySequence(Qt::META | Qt::ALT | Qt::Key_Return)},
        {"tab", shortcut(QStringLiteral("\t"), {}), QKeySequence(Qt::Key_Tab)},
        {"backspace", shortcut(QStringLiteral("\x7f")), QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {"up arrow", shortcut(QString(QChar(0xF700)), Flag::option), QKeySequence(Qt::ALT | Qt::Key_Up)},
        {"right arrow", shortcut(QString(QChar(0xF703))), QKeySequence(Qt::CTRL | Qt::Key_Right)},
        {"F5", shortcut(QString(QChar(0xF708)), {}), QKeySequence(Qt::Key_F5)},
        {"bare f", shortcut(QStringLiteral("f"), {}), QKeySequence(Qt::Key_F)},
        {"no key", shortcut(QString()), QKeySequence()},
        {"two characters", shortcut(QStringLiteral("ab")), QKeySequence()},
    };
    for (const SequenceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // On failure, both sequences are printed as text, since the raw comparison message would
        // not show the keys.
        EXPECT_EQ(CorvaneCoreUI::keySequence(c.shortcut), c.sequence)
            << c.sequence.toString().toStdString() << " got "
            << CorvaneCoreUI::keySequence(c.shortcut).toString().toStdString();
    }
}

} // namespace
