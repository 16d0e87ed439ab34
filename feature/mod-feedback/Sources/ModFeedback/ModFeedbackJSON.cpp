/*
 * Parses a backend answer into one JSON object and reads typed values from it. Every failure
 * throws a decoding error that names the key, and the key-pair overloads build on the single-key
 * readers.
 */
#include "ModFeedbackJSON.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QVariant>

#include <cmath>

namespace ModFeedbackJSON {

namespace {

QJsonValue present(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // Absent keys read as null, so the readers treat missing and null alike.
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

[[noreturn]] void wrongKind(const QString &key, const char *expected)
{
    throw ModFeedbackDecodingError(QStringLiteral("\"%1\" is not %2").arg(key, QLatin1String(expected)));
}

[[noreturn]] void missing(const QString &key)
{
    throw ModFeedbackDecodingError(QStringLiteral("\"%1\" is missing").arg(key));
}

} // namespace

QJsonObject parseObject(const QByteArray &body)
{
    // The size check comes before parsing, so an oversized body is never parsed.
    if (body.size() > maximumBodySize)
        throw ModFeedbackDecodingError(QStringLiteral("the answer is larger than the limit"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw ModFeedbackDecodingError(QStringLiteral("the answer is not a JSON object"));
    return document.object();
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = present(object, key);
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongKind(key, "a text");
    return value.toString();
}

std::optional<std::int64_t> optionalInteger(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = present(object, key);
    if (value.isNull())
        return std::nullopt;
    // A string holding digits is refused; there is no conversion.
    if (!value.isDouble())
        wrongKind(key, "a number");
    // Integral numbers within 64 bits are kept exactly; a double is accepted only when it is a whole number in range.
    const QVariant number = value.toVariant();
    // Integers that Qt holds as LongLong are returned as they are; other numbers go through the
    // double check below.
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double real = value.toDouble();
    constexpr double bound = 9223372036854775808.0; // 2^63
    // For example, 3.0 gives 3 and 3.5 throws. 2^63 throws because it equals the bound, while
    // -2^63 is accepted.
    if (!std::isfinite(real) || std::trunc(real) != real || real < -bound || real >= bound)
        wrongKind(key, "a 64-bit integer");
    return static_cast<std::int64_t>(real);
}

QString requiredText(const QJsonObject &object, const QString &key)
{
    std::optional<QString> text = optionalText(object, key);
    // A null value counts as missing here too.
    if (!text)
        missing(key);
    return *std::move(text);
}

std::int64_t requiredInteger(const QJsonObject &object, const QString &key)
{
    const std::optional<std::int64_t> integer = optionalInteger(object, key);
    if (!integer)
        missing(key);
    return *integer;
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key, const QString &fallbackKey)
{
    // An empty string is a value and stops the fallback; only an absent or null key gives way.
    if (std::optional<QString> text = optionalText(object, key))
        return text;
    return optionalText(object, fallbackKey);
}

QString requiredText(const QJsonObject &object, const QString &key, const QString &fallbackKey)
{
    if (std::optional<QString> text = optionalText(object, key))
        return *std::move(text);
    // When both keys are absent, the error names the fallback key.
    return requiredText(object, fallbackKey);
}

} // namespace ModFeedbackJSON
