/*
 * Turns a shortcut's single key-equivalent character and modifier flags into a Qt key sequence,
 * trying a table of the platform's named-key characters first, then reading the character as a
 * printable key, and renders that sequence as native text.
 */
#include "ShortcutKeySequence.h"

#include <CoreUI/Commands/CommandModel.h>

#include <optional>

namespace {

// The platform's function-key characters in the private use area.
constexpr char16_t upArrowKey = 0xF700;
constexpr char16_t f1Key = 0xF704;
constexpr char16_t f35Key = 0xF726;

std::optional<Qt::Key> namedKey(char16_t character)
{
    static constexpr std::pair<char16_t, Qt::Key> keys[] = {
        {u'\r', Qt::Key_Return},  {0x03, Qt::Key_Enter},      {0x1B, Qt::Key_Escape},    {u'\t', Qt::Key_Tab},
        {0x19, Qt::Key_Backtab},  {0x08, Qt::Key_Backspace},  {0x7F, Qt::Key_Backspace}, {u' ', Qt::Key_Space},
        {upArrowKey, Qt::Key_Up}, {0xF701, Qt::Key_Down},     {0xF702, Qt::Key_Left},    {0xF703, Qt::Key_Right},
        {0xF727, Qt::Key_Insert}, {0xF728, Qt::Key_Delete},   {0xF729, Qt::Key_Home},    {0xF72B, Qt::Key_End},
        {0xF72C, Qt::Key_PageUp}, {0xF72D, Qt::Key_PageDown},
    };
    for (const auto &[key, qtKey] : keys) {
        if (key == character)
            return qtKey;
    }
    // The function-key characters are contiguous and map by offset: f1Key + 2 gives Key_F1 + 2,
    // which is F3.
    if (character >= f1Key && character <= f35Key)
        return Qt::Key(Qt::Key_F1 + (character - f1Key));
    return std::nullopt;
}

// A letter or digit is its own key; punctuation goes through Qt's own reading of the character, so "," is
// Key_Comma and "+" is Key_Plus whatever their place in Qt's key table.
std::optional<Qt::Key> characterKey(QChar character)
{
    // An ASCII letter or digit becomes its upper-case code, which is also its Qt key value: "k"
    // gives Key_K. Other letters, accented ones among them, go through QKeySequence as punctuation
    // does.
    if (character.isLetterOrNumber() && character.unicode() < 0x80)
        return Qt::Key(character.toUpper().unicode());
    const QKeySequence sequence = QKeySequence::fromString(QString(character), QKeySequence::PortableText);
    // A character that parses to no key, to several, or to a key carrying a modifier has no single
    // plain key and yields nothing.
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier)
        return std::nullopt;
    return sequence[0].key();
}

} // namespace

namespace CorvaneCoreUI {

QKeySequence keySequence(const QZKeyboardShortcut &shortcut)
{
    const QString &key = shortcut.keyEquivalent();
    // An empty key equivalent, or one of more than one UTF-16 unit, makes no sequence.
    if (key.size() != 1)
        return {};
    const QChar character = key.front();
    std::optional<Qt::Key> qtKey = namedKey(character.unicode());
    if (!qtKey)
        qtKey = characterKey(character);
    if (!qtKey)
        return {};

    const QZModifierFlags modifiers = shortcut.modifiers();
    Qt::KeyboardModifiers qtModifiers;
    qtModifiers.setFlag(Qt::ControlModifier, modifiers.testFlag(QZModifierFlag::command));
    qtModifiers.setFlag(Qt::AltModifier, modifiers.testFlag(QZModifierFlag::option));
    qtModifiers.setFlag(Qt::MetaModifier, modifiers.testFlag(QZModifierFlag::control));
    // With Command set, a key equivalent "K" becomes Ctrl+Shift+K and "k" becomes Ctrl+K.
    qtModifiers.setFlag(Qt::ShiftModifier, modifiers.testFlag(QZModifierFlag::shift) || character.isUpper());
    return QKeySequence(QKeyCombination(qtModifiers, *qtKey));
}

QString nativeText(const QZKeyboardShortcut &shortcut)
{
    return keySequence(shortcut).toString(QKeySequence::NativeText);
}

} // namespace CorvaneCoreUI
