#include "CommandModel.h"

QZKeyboardShortcut::QZKeyboardShortcut(QString keyEquivalent, QZModifierFlags modifiers)
    : m_keyEquivalent(std::move(keyEquivalent))
    , m_modifiers(QZModifierFlags::fromInt(modifiers.toInt() & qzDeviceIndependentModifierFlagsMask))
{
}

QString QZKeyboardShortcut::displayText() const
{
    static constexpr std::pair<QZModifierFlag, char16_t> glyphs[] = {
        {QZModifierFlag::control, u'\u2303'},
        {QZModifierFlag::option, u'\u2325'},
        {QZModifierFlag::shift, u'\u21E7'},
        {QZModifierFlag::command, u'\u2318'},
    };
    // Keys that type no visible character are shown by the glyphs menus give them; the raw control character drew as
    // an empty box.
    static constexpr std::pair<char16_t, char16_t> namedKeys[] = {
        {u'\t', u'\u21E5'},
        {u'\r', u'\u21A9'},
        {u'\x1b', u'\u238B'},
        {u'\x7f', u'\u232B'},
    };
    QString text;
    for (const auto &[flag, glyph] : glyphs) {
        if (m_modifiers.testFlag(flag))
            text.append(QChar(glyph));
    }
    QString key = m_keyEquivalent.toUpper();
    for (const auto &[character, glyph] : namedKeys)
        key.replace(QChar(character), QChar(glyph));
    return text + key;
}
