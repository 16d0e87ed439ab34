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
    QString text;
    for (const auto &[flag, glyph] : glyphs) {
        if (m_modifiers.testFlag(flag))
            text.append(QChar(glyph));
    }
    return text + m_keyEquivalent.toUpper();
}
