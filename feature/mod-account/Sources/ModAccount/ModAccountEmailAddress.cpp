/*
 * Checks the form of e-mail login input with anchored regular expressions that are compiled once
 * as function-local statics. An address is normalised, limited in length and to ASCII, and split
 * into one local part and a dot-separated domain. Each domain label and the last label are then
 * checked against their own rules. Passwords are checked exactly as given; codes are checked after
 * trimming.
 */
#include "ModAccountEmailAddress.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Whole-text matches: a plain "$" would also accept one trailing line terminator.
bool matchesWhole(const QRegularExpression &expression, const QString &text)
{
    return expression.match(text).hasMatch();
}

QRegularExpression wholeText(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

bool isPlausibleLabel(const QString &label)
{
    static const QRegularExpression labelRule = wholeText(QStringLiteral("[a-z0-9-]+"));
    // A label is 1 to 63 lower-case letters, digits or hyphens, and it neither starts nor ends
    // with a hyphen. Upper case never arrives here because isPlausible lower-cases first.
    return !label.isEmpty() && label.size() < 64 && !label.startsWith(QLatin1Char('-'))
           && !label.endsWith(QLatin1Char('-')) && matchesWhole(labelRule, label);
}

} // namespace

namespace ModAccountEmailAddress {

QString normalized(const QString &text)
{
    return text.trimmed().toLower();
}

bool isPlausible(const QString &text)
{
    static const QRegularExpression localRule = wholeText(QStringLiteral("[a-z0-9.!#$%&'*+/=?^_`{|}~-]+"));
    // The last label is either 2 to 63 letters, or xn-- followed by 2 to 59 letters, digits or
    // hyphens.
    static const QRegularExpression topLevelRule = wholeText(QStringLiteral("(?:[a-z]{2,63}|xn--[a-z0-9-]{2,59})"));

    const QString address = normalized(text);
    if (address.isEmpty() || address.size() > 200)
        return false;
    for (const QChar character : address) {
        if (character.unicode() > 127)
            return false;
    }
    const QStringList parts = address.split(QLatin1Char('@'));
    if (parts.size() != 2)
        return false;
    const QString &local = parts.at(0);
    if (local.size() > 64 || local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.'))
        || local.contains(QStringLiteral("..")) || !matchesWhole(localRule, local))
        return false;
    const QStringList labels = parts.at(1).split(QLatin1Char('.'));
    // A domain with no dot, such as "localhost", fails.
    if (labels.size() < 2)
        return false;
    for (const QString &label : labels) {
        if (!isPlausibleLabel(label))
            return false;
    }
    return matchesWhole(topLevelRule, labels.last());
}

} // namespace ModAccountEmailAddress

namespace ModAccountEmailInputRules {

bool isValidPassword(const QString &password)
{
    static const QRegularExpression rule = wholeText(QStringLiteral("[A-Za-z0-9_*&$#@]{6,22}"));
    return matchesWhole(rule, password);
}

QString trimmedCode(const QString &code)
{
    return code.trimmed();
}

bool isValidCode(const QString &code)
{
    static const QRegularExpression rule = wholeText(QStringLiteral("[0-9]{6}"));
    // e.g. " 123456 " passes after trimming, while "12345" and "1234567" do not.
    return matchesWhole(rule, trimmedCode(code));
}

} // namespace ModAccountEmailInputRules
