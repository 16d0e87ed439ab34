/*
 * Fills printf-style templates as localized strings use them: "%@", "%d", "%.2f" and positional
 * "%2$@", with "%%" as a literal percent. format scans for each "%", parses it with
 * readPlaceholder and writes the argument through written in the locale without group separators.
 * A placeholder with no matching argument is left as it stands. When the number of arguments the
 * template refers to differs from the number given, a degraded diagnostic event is recorded, but
 * the text is still returned.
 */
#include "LocalizedFormat.h"

#include <BaseLogging/QZDiagnosticRecorder.h>

namespace BaseLocalization {

namespace {

// Width and flags are not part of a placeholder, so "%5d" fails to parse and stays literal text.
struct Placeholder
{
    qsizetype end = 0; // index just past the placeholder
    std::optional<int> position; // 1-based, when the placeholder names its argument ("%2$@")
    std::optional<int> precision; // digits after the point, for "%.2f"
    QChar conversion;
};

bool isConversion(QChar character)
{
    return QStringView(u"@sdiuf").contains(character);
}

bool isLengthModifier(QChar character)
{
    // Length modifiers are skipped, so "%ld" and "%lld" act as "%d".
    return QStringView(u"hlqzjtL").contains(character);
}

// Reads the digits at `index`; none when there are none or they overflow an int.
std::optional<int> readNumber(const QString &text, qsizetype &index)
{
    const qsizetype start = index;
    // Stops after nine digits, which always fit an int. A longer run leaves a digit that no later
    // rule accepts, so the placeholder fails.
    while (index < text.size() && text.at(index).isDigit() && index - start < 9)
        ++index;
    if (index == start)
        return std::nullopt;
    return text.mid(start, index - start).toInt();
}

// The placeholder that starts with the "%" at `start`, or none when what follows makes no placeholder.
std::optional<Placeholder> readPlaceholder(const QString &text, qsizetype start)
{
    Placeholder placeholder;
    qsizetype index = start + 1;
    const qsizetype afterPercent = index;
    if (const std::optional<int> number = readNumber(text, index)) {
        // A number not followed by '$', or "%0$", is not a position, and parsing restarts just
        // after the '%'.
        if (index < text.size() && text.at(index) == u'$' && *number > 0) {
            placeholder.position = *number;
            ++index;
        } else {
            index = afterPercent;
        }
    }
    if (index < text.size() && text.at(index) == u'.') {
        ++index;
        // "%.f" means precision 0.
        placeholder.precision = readNumber(text, index).value_or(0);
    }
    while (index < text.size() && isLengthModifier(text.at(index)))
        ++index;
    // An unknown conversion such as "%x", or a '%' at the end, makes no placeholder.
    if (index >= text.size() || !isConversion(text.at(index)))
        return std::nullopt;
    placeholder.conversion = text.at(index);
    placeholder.end = index + 1;
    return placeholder;
}

QString written(const FormatArgument &argument, const Placeholder &placeholder, const QLocale &locale)
{
    const bool fixedPoint = placeholder.conversion == u'f';
    return std::visit(
        [&](const auto &value) -> QString {
            using Value = std::decay_t<decltype(value)>;
            // A text argument is written as it is under any conversion, so "%d" with text gives
            // the text. With 'f' and no precision, 2.5 gives "2.500000"; other numbers use the
            // integer form or the shortest 'g' form.
            if constexpr (std::is_same_v<Value, QString>)
                return value;
            else if (fixedPoint)
                return locale.toString(double(value), 'f', placeholder.precision.value_or(6));
            else if constexpr (std::is_same_v<Value, qint64>)
                return locale.toString(value);
            else
                return locale.toString(value, 'g', QLocale::FloatingPointShortest);
        },
        argument.value());
}

void recordMismatch(const QString &templateText, qsizetype expected, qsizetype given)
{
    // Degraded level: the text is still produced, and the event carries the template with both
    // counts so the bad translation can be found.
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = QStringLiteral("corvane.localization");
    event.name = QStringLiteral("localization.format.mismatch");
    event.fields = {{QStringLiteral("format"), QZDiagnosticFieldValue::text(templateText)},
                    {QStringLiteral("expected"), QZDiagnosticFieldValue::integer(expected)},
                    {QStringLiteral("given"), QZDiagnosticFieldValue::integer(given)}};
    QZDiagnosticRuntime::recorder().record(event);
}

} // namespace

QString format(const QString &templateText, const QList<FormatArgument> &arguments, const QLocale &locale)
{
    // Without group separators, 12345 is written "12345", not "12,345".
    QLocale numbers = locale;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);

    QString result;
    result.reserve(templateText.size());
    // Only unnumbered placeholders advance this counter, so "%2$@ %@" uses the second argument and
    // then the first.
    qsizetype nextSequential = 0;
    qsizetype expected = 0;
    qsizetype index = 0;
    while (index < templateText.size()) {
        const qsizetype percent = templateText.indexOf(u'%', index);
        if (percent < 0) {
            result += QStringView(templateText).mid(index);
            break;
        }
        result += QStringView(templateText).mid(index, percent - index);
        // "%%" writes one '%' and counts as no argument.
        if (percent + 1 < templateText.size() && templateText.at(percent + 1) == u'%') {
            result += u'%';
            index = percent + 2;
            continue;
        }
        const std::optional<Placeholder> placeholder = readPlaceholder(templateText, percent);
        // Not a placeholder: only the '%' is copied and scanning resumes right after it, so the
        // following text is copied unchanged.
        if (!placeholder) {
            result += u'%';
            index = percent + 1;
            continue;
        }
        const qsizetype argument = placeholder->position ? *placeholder->position - 1 : nextSequential++;
        // One past the highest argument referenced. "%2$@" with one argument gives 2 against 1:
        // the placeholder stays as text and a mismatch is recorded.
        expected = std::max(expected, argument + 1);
        if (argument < arguments.size())
            result += written(arguments.at(argument), *placeholder, numbers);
        else
            result += QStringView(templateText).mid(percent, placeholder->end - percent);
        index = placeholder->end;
    }
    // Fires for too many arguments as well as too few.
    if (expected != arguments.size())
        recordMismatch(templateText, expected, arguments.size());
    return result;
}

QString shortDateTime(const QDateTime &moment, const QLocale &locale)
{
    QString pattern = locale.dateTimeFormat(QLocale::ShortFormat);
    // Quoted text is literal and stays as it is.
    bool quoted = false;
    // Each unquoted 'B' becomes "AP", the AM/PM field that QLocale::toString understands. A
    // doubled apostrophe toggles twice and leaves the quoting state unchanged.
    for (qsizetype index = 0; index < pattern.size(); ++index) {
        if (pattern.at(index) == u'\'')
            quoted = !quoted;
        else if (!quoted && pattern.at(index) == u'B')
            pattern.replace(index, 1, QStringLiteral("AP"));
    }
    return locale.toString(moment, pattern);
}

} // namespace BaseLocalization
