/*
 * Scans an XML property list without building it, checking its size, its nesting and the text of
 * integer, real and date values. A single QXmlStreamReader pass counts every value element except
 * plist and key against maximumValues. The same pass tracks array and dict depth against
 * maximumDepth and reads the text of scalar elements to validate its form. Bad text throws
 * Malformed, an out-of-range integer throws UnsupportedValue, and exceeded limits throw TooLarge
 * or TooDeep. XML errors the reader finds are reported after the loop.
 */
#include "XmlPropertyListCheck.h"

#include <HostPlatform/PropertyListError.h>

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <limits>

namespace HostPlatform {

namespace {

[[noreturn]] void malformed(const QString &detail)
{
    throw PropertyListError(PropertyListError::Kind::Malformed, QStringLiteral("damaged XML property list: ") + detail);
}

void checkInteger(const QString &text)
{
    // An optional sign, then either 0x with hex digits or decimal digits; the caller has already
    // trimmed surrounding spaces.
    static const QRegularExpression form(QStringLiteral("^([+-]?)(0[xX][0-9a-fA-F]+|[0-9]+)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        malformed(QStringLiteral("integer \"%1\"").arg(text.left(40)));
    const QString digits = match.captured(2);
    // A single digit such as "0" has size 1 and is never taken as hex.
    const bool hex = digits.size() > 1 && (digits[1] == QLatin1Char('x') || digits[1] == QLatin1Char('X'));
    bool ok = false;
    // A magnitude beyond 64 bits makes toULongLong fail, which is also rejected.
    const qulonglong magnitude = hex ? digits.mid(2).toULongLong(&ok, 16) : digits.toULongLong(&ok, 10);
    // A minus sign allows one more: -9223372036854775808 passes, while the unsigned
    // 9223372036854775808 fails.
    const qulonglong limit = match.captured(1) == QLatin1String("-")
                                 ? qulonglong(std::numeric_limits<qint64>::max()) + 1
                                 : qulonglong(std::numeric_limits<qint64>::max());
    if (!ok || magnitude > limit)
        throw PropertyListError(PropertyListError::Kind::UnsupportedValue,
                                QStringLiteral("integer outside the signed 64-bit range"));
}

void checkReal(const QString &text)
{
    static const QRegularExpression special(QStringLiteral("^[+-]?(nan|inf|infinity)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    bool ok = false;
    text.toDouble(&ok);
    if (!ok && !special.match(text).hasMatch())
        malformed(QStringLiteral("real \"%1\"").arg(text.left(40)));
}

void checkDate(const QString &text)
{
    // Only UTC with a Z suffix and optional fractional seconds is accepted; the digit fields are
    // checked for count, not range.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?Z$"));
    if (!form.match(text).hasMatch())
        malformed(QStringLiteral("date \"%1\"").arg(text.left(40)));
}

} // namespace

void checkXmlPropertyList(const QByteArray &bytes, const PropertyListLimits &limits)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    qsizetype values = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Closing array and dict tags undo the depth counted at their start tags.
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("array") || reader.name() == QLatin1String("dict"))
                --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.name();
        // plist wraps the document and key names a dict entry, so neither counts as a value.
        if (name == QLatin1String("plist") || name == QLatin1String("key"))
            continue;
        // Arrays and dicts count as values too, so an array of three integers uses four.
        if (++values > limits.maximumValues)
            throw PropertyListError(PropertyListError::Kind::TooLarge,
                                    QStringLiteral("property list holds too many values"));
        if (name == QLatin1String("array") || name == QLatin1String("dict")) {
            if (++depth > limits.maximumDepth)
                throw PropertyListError(PropertyListError::Kind::TooDeep,
                                        QStringLiteral("property list nested too deeply"));
        } else if (name == QLatin1String("integer")) {
            // readElementText consumes the end tag, so the EndElement branch never sees scalar
            // elements.
            checkInteger(reader.readElementText().trimmed());
        } else if (name == QLatin1String("real")) {
            checkReal(reader.readElementText().trimmed());
        } else if (name == QLatin1String("date")) {
            checkDate(reader.readElementText().trimmed());
        }
    }
    // A parse error ends the loop, and it is thrown here as Malformed.
    if (reader.hasError())
        malformed(reader.errorString());
}

} // namespace HostPlatform
