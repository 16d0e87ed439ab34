/*
 * Reads typed values from a JSON object and reports problems as `DecodingError`, and writes
 * optional values back. Optional readers treat an absent key and a null value alike, as nothing.
 * Required readers throw `keyNotFound` for an absent key and `valueNotFound` for a null value. A
 * present value of the wrong type throws `typeMismatch` naming its key. The list and map readers
 * wrap each element in `nested`, so an element's error is reported under the container's key.
 * Dates travel as seconds since 1970 stored as JSON numbers, both when read and when written.
 */
#include "KeyedForm.h"

#include <QtCore/QCborValue>

#include <cmath>

namespace BerthixDomain {

namespace {

// The error's path holds just this key, and its message reads "expected " followed by the kind.
DecodingError typeMismatch(QStringView key, const QString &expected)
{
    return DecodingError(DecodingError::Kind::typeMismatch, {key.toString()}, QStringLiteral("expected ") % expected);
}

QString textOf(const QJsonValue &value, QStringView key)
{
    if (!value.isString())
        throw typeMismatch(key, QStringLiteral("text"));
    return value.toString();
}

// JSON has one kind of number; an integer field takes only whole numbers that fit in 64 bits.
qint64 integerOf(const QJsonValue &value, QStringView key)
{
    // Text, Booleans, arrays and objects are rejected before any number check runs.
    if (!value.isDouble())
        throw typeMismatch(key, QStringLiteral("integer"));
    // A number that the CBOR conversion already reports as an integer is returned as is; any other
    // number goes through the checks below.
    const QCborValue number = QCborValue::fromJsonValue(value);
    if (number.isInteger())
        return number.toInteger();
    const double real = number.toDouble();
    // 2^63 is exactly representable as a double, and qint64 spans -2^63 to 2^63-1, so `>=` rejects
    // 2^63 while -2^63 passes. For example, 3.0 passes, while 3.5, 1e19, infinity and NaN are all
    // rejected.
    constexpr double bound = 9223372036854775808.0; // 2^63
    if (!std::isfinite(real) || std::trunc(real) != real || real < -bound || real >= bound)
        throw typeMismatch(key, QStringLiteral("integer"));
    // By this point only whole, in-range values are left, so the cast keeps the exact value.
    return static_cast<qint64>(real);
}

} // namespace

std::optional<QJsonValue> KeyedReader::presentValue(QStringView key) const
{
    // `QJsonObject::value` gives Undefined for a missing key.
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

QJsonValue KeyedReader::requiredValue(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined())
        throw DecodingError(DecodingError::Kind::keyNotFound, {key.toString()});
    if (value.isNull())
        throw DecodingError(DecodingError::Kind::valueNotFound, {key.toString()});
    return value;
}

QJsonObject KeyedReader::elementObject(const QJsonValue &value)
{
    // The error carries an empty path, since this reader has no key to name for the element.
    if (!value.isObject()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, {}, QStringLiteral("expected keyed container"));
    }
    return value.toObject();
}

std::optional<QString> KeyedReader::optionalText(QStringView key) const
{
    const auto value = presentValue(key);
    if (!value)
        return std::nullopt;
    return textOf(*value, key);
}

std::optional<qint64> KeyedReader::optionalInteger(QStringView key) const
{
    const auto value = presentValue(key);
    if (!value)
        return std::nullopt;
    return integerOf(*value, key);
}

std::optional<bool> KeyedReader::optionalBool(QStringView key) const
{
    const auto value = presentValue(key);
    if (!value)
        return std::nullopt;
    if (!value->isBool())
        throw typeMismatch(key, QStringLiteral("Boolean"));
    return value->toBool();
}

std::optional<double> KeyedReader::optionalNumber(QStringView key) const
{
    const auto value = presentValue(key);
    if (!value)
        return std::nullopt;
    // Every JSON number passes this check, whole numbers included.
    if (!value->isDouble())
        throw typeMismatch(key, QStringLiteral("number"));
    return value->toDouble();
}

std::optional<QZDate> KeyedReader::optionalDate(QStringView key) const
{
    // Fractional seconds are accepted, because the value is read as a plain number.
    const auto seconds = optionalNumber(key);
    if (!seconds)
        return std::nullopt;
    // About 31,700 years either way: far inside what a microsecond time point holds, so nothing overflows.
    constexpr double limitSeconds = 1e12;
    // Writing the test in negated form also rejects NaN, since any comparison with NaN is false.
    // For example, 1e12 passes, while 1.5e12 and infinity are rejected.
    if (!(std::abs(*seconds) <= limitSeconds)) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {key.toString()}, QStringLiteral("date out of range"));
    }
    return BaseTime::fromSecondsSince1970(*seconds);
}

std::optional<QStringList> KeyedReader::optionalTextList(QStringView key) const
{
    const auto array = optionalArray(key);
    if (!array)
        return std::nullopt;
    QStringList texts;
    texts.reserve(array->size());
    // The index becomes the element's key, so for "tags": ["a", 5] the second element fails with
    // key "1" nested under "tags".
    for (qsizetype index = 0; index < array->size(); ++index) {
        const QString position = QString::number(index);
        texts.append(nested(key.toString(), [&] { return textOf(array->at(index), position); }));
    }
    return texts;
}

std::optional<TextMap<QString>> KeyedReader::optionalTextMap(QStringView key) const
{
    const auto object = optionalObject(key);
    if (!object)
        return std::nullopt;
    TextMap<QString> map;
    map.reserve(object->size());
    // Each value is checked under its own entry key, nested under the map's key. A `QJsonObject`
    // never holds duplicate keys, so no insert here overwrites another.
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        const QString entryKey = it.key();
        map.insert(entryKey, nested(key.toString(), [&] { return textOf(it.value(), entryKey); }));
    }
    return map;
}

std::optional<QJsonObject> KeyedReader::optionalObject(QStringView key) const
{
    const auto value = presentValue(key);
    if (!value)
        return std::nullopt;
    if (!value->isObject())
        throw typeMismatch(key, QStringLiteral("keyed container"));
    return value->toObject();
}

std::optional<QJsonArray> KeyedReader::optionalArray(QStringView key) const
{
    const auto value = presentValue(key);
    if (!value)
        return std::nullopt;
    if (!value->isArray())
        throw typeMismatch(key, QStringLiteral("list"));
    return value->toArray();
}

// An absent or null key throws before the text check runs.
QString KeyedReader::requiredText(QStringView key) const
{
    return textOf(requiredValue(key), key);
}

qint64 KeyedReader::requiredInteger(QStringView key) const
{
    return integerOf(requiredValue(key), key);
}

// As with the other required readers, the error path names `key`.
QJsonObject KeyedReader::requiredObject(QStringView key) const
{
    const QJsonValue value = requiredValue(key);
    if (!value.isObject())
        throw typeMismatch(key, QStringLiteral("keyed container"));
    return value.toObject();
}

// An empty optional leaves the object untouched rather than writing null, and the optional readers
// treat a missing key the same way.
void insertIfPresent(QJsonObject &object, QStringView key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertIfPresent(QJsonObject &object, QStringView key, const std::optional<qint64> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertIfPresent(QJsonObject &object, QStringView key, const std::optional<double> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertIfPresent(QJsonObject &object, QStringView key, const std::optional<QZDate> &value)
{
    if (value)
        object.insert(key, dateToJson(*value));
}

QJsonValue dateToJson(QZDate date)
{
    // This writes the counterpart of what `optionalDate` reads: seconds since 1970 as a JSON
    // number.
    return BaseTime::toSecondsSince1970(date);
}

QJsonArray textListToJson(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

QJsonObject textMapToJson(const TextMap<QString> &map)
{
    QJsonObject object;
    // Each key is written as its `text()`, with its value beside it.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key().text(), it.value());
    return object;
}

} // namespace BerthixDomain
