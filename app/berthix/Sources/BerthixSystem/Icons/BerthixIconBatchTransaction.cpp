/*
 * Converts an icon batch journal record to and from a property-list dictionary, and a batch kind
 * to and from the raw text stored for it. The previous global icon configuration has only a JSON
 * keyed form, so fromJson and toJson carry it between JSON values and property-list values in each
 * direction. Decoding goes through required and requiredOf, which turn a missing key or a value of
 * the wrong type into a DecodingError that names the key. An unknown kind or a malformed
 * identifier is reported as corrupted data.
 */
#include "BerthixIconBatchTransaction.h"

#include <QJsonArray>
#include <QJsonObject>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DecodingError.h>
#include <BerthixDomain/KeyedForm.h>

using BerthixDomain::DecodingError;
using HostPlatform::PropertyList;
using HostPlatform::PropertyListType;

namespace {

// The dictionary keys of the journal; fromPropertyList looks values up by the same constants, so a
// journal already on disk stays readable only while these texts stay the same.
const QString idKey = QStringLiteral("id");
const QString kindKey = QStringLiteral("kind");
const QString previousConfigKey = QStringLiteral("previousConfig");
const QString targetStyleKey = QStringLiteral("targetStyle");
const QString bundleIDsKey = QStringLiteral("bundleIDs");
const QString startedAtKey = QStringLiteral("startedAt");

// The global icon configuration has one keyed form, written for JSON; in the journal its values take their
// property-list types (texts, arrays, dictionaries and the integer revision).
PropertyList fromJson(const QJsonValue &value)
{
    if (value.isObject()) {
        PropertyList::Dictionary dictionary;
        const QJsonObject object = value.toObject();
        for (auto entry = object.begin(); entry != object.end(); ++entry)
            dictionary.set(entry.key(), fromJson(entry.value()));
        return dictionary;
    }
    if (value.isArray()) {
        PropertyList::Array array;
        for (const QJsonValue &element : value.toArray())
            array.push_back(fromJson(element));
        return array;
    }
    if (value.isBool())
        return PropertyList::boolean(value.toBool());
    // JSON keeps every number as a double, so a whole number goes back to an integer: 3.0 gives
    // integer 3, while 2.5 has no integer form (toInteger() gives 0, and 2.5 != 0) and stays real.
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == double(value.toInteger()))
            return PropertyList::integer(value.toInteger());
        return PropertyList::real(number);
    }
    // Strings end here, and so do JSON null and undefined, as whatever toString() returns for
    // them.
    return PropertyList::text(value.toString());
}

// codingPath grows by each dictionary key on the way down, so an error names where the value sat;
// array elements keep their parent's path.
QJsonValue toJson(const PropertyList &value, const QStringList &codingPath)
{
    switch (value.type()) {
    case PropertyListType::Dictionary: {
        QJsonObject object;
        for (const auto &entry : value.asDictionary()->entries())
            object.insert(entry.key, toJson(entry.value, codingPath + QStringList{entry.key}));
        return object;
    }
    case PropertyListType::Array: {
        QJsonArray array;
        for (const PropertyList &element : *value.asArray())
            array.append(toJson(element, codingPath));
        return array;
    }
    case PropertyListType::Text:
        return *value.asText();
    case PropertyListType::Integer:
        return qint64(*value.asInteger());
    case PropertyListType::Real:
        return *value.asReal();
    case PropertyListType::Boolean:
        return *value.asBoolean();
    case PropertyListType::Data:
    case PropertyListType::Date:
        break;
    }
    // Reached for Data and Date values, which have no JSON form, so they cannot be part of the
    // configuration.
    throw DecodingError(DecodingError::Kind::typeMismatch, codingPath, QStringLiteral("no value of this kind"));
}

// A missing key is keyNotFound with that key as the path; the returned reference points into the
// dictionary and lives only as long as it does.
const PropertyList &required(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    if (!value)
        throw DecodingError(DecodingError::Kind::keyNotFound, {key});
    return *value;
}

// The as* accessors give an empty optional for a value of another type, so this turns such a value
// into typeMismatch at the key.
template<typename T>
T requiredOf(const std::optional<T> &value, const QString &key)
{
    if (!value)
        throw DecodingError(DecodingError::Kind::typeMismatch, {key});
    return *value;
}

} // namespace

// The returned text is what the journal stores under "kind".
QString toRaw(BerthixIconBatchTransactionKind kind)
{
    switch (kind) {
    case BerthixIconBatchTransactionKind::applyStyle:
        return QStringLiteral("applyStyle");
    case BerthixIconBatchTransactionKind::restoreAll:
        return QStringLiteral("restoreAll");
    case BerthixIconBatchTransactionKind::undoRestoreAll:
        return QStringLiteral("undoRestoreAll");
    }
    Q_UNREACHABLE();
}

// Matches exactly and case-sensitively by trying each kind in turn; a new kind must be added to
// this list as well as to toRaw, or its journals will not load.
std::optional<BerthixIconBatchTransactionKind> iconBatchTransactionKindFromRaw(const QString &raw)
{
    for (const auto kind : {BerthixIconBatchTransactionKind::applyStyle, BerthixIconBatchTransactionKind::restoreAll,
                            BerthixIconBatchTransactionKind::undoRestoreAll}) {
        if (toRaw(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

PropertyList BerthixIconBatchTransactionRecord::toPropertyList() const
{
    PropertyList::Dictionary dictionary;
    // Written without braces and in upper case, which is always 36 characters; fromPropertyList
    // checks that length.
    dictionary.set(idKey, PropertyList::text(id.toString(QUuid::WithoutBraces).toUpper()));
    dictionary.set(kindKey, PropertyList::text(toRaw(kind)));
    dictionary.set(previousConfigKey, fromJson(previousConfig.toJson()));
    // The key is left out when there is no style, and fromPropertyList reads a missing key back as
    // no style.
    if (targetStyle)
        dictionary.set(targetStyleKey, PropertyList::text(*targetStyle));
    PropertyList::Array bundles;
    for (const QString &bundleID : bundleIDs)
        bundles.push_back(PropertyList::text(bundleID));
    dictionary.set(bundleIDsKey, std::move(bundles));
    dictionary.set(startedAtKey, PropertyList::date(startedAt));
    return dictionary;
}

BerthixIconBatchTransactionRecord BerthixIconBatchTransactionRecord::fromPropertyList(const PropertyList &value)
{
    const PropertyList::Dictionary *dictionary = value.asDictionary();
    if (!dictionary)
        throw DecodingError(DecodingError::Kind::typeMismatch, {}, QStringLiteral("the journal is not a dictionary"));

    BerthixIconBatchTransactionRecord record;
    const QString idText = requiredOf(required(*dictionary, idKey).asText(), idKey);
    record.id = QUuid::fromString(idText);
    // QUuid::fromString gives a null id both for text it cannot parse and for the null UUID
    // itself, so a null result is accepted only when the text is exactly the null UUID's braceless
    // form; the length check refuses the braced 38-character form that fromString would also take.
    if (idText.size() != 36 || (record.id.isNull() && idText != QUuid().toString(QUuid::WithoutBraces)))
        throw DecodingError(DecodingError::Kind::dataCorrupted, {idKey}, QStringLiteral("not a UUID"));

    const QString kindText = requiredOf(required(*dictionary, kindKey).asText(), kindKey);
    const std::optional<BerthixIconBatchTransactionKind> kind = iconBatchTransactionKindFromRaw(kindText);
    if (!kind)
        throw DecodingError(DecodingError::Kind::dataCorrupted, {kindKey}, QStringLiteral("unknown kind"));
    record.kind = *kind;

    // Checked first because toObject() on any other JSON value quietly gives an empty object
    // rather than an error.
    const PropertyList &previous = required(*dictionary, previousConfigKey);
    if (previous.type() != PropertyListType::Dictionary)
        throw DecodingError(DecodingError::Kind::typeMismatch, {previousConfigKey});
    record.previousConfig = BerthixDomain::KeyedReader::nested(
        previousConfigKey, [&] { return BerthixGlobalIconConfig::fromJson(toJson(previous, {}).toObject()); });

    // Optional, but when present it must be text.
    if (const PropertyList *style = dictionary->value(targetStyleKey))
        record.targetStyle = requiredOf(style->asText(), targetStyleKey);

    const PropertyList::Array *bundles = required(*dictionary, bundleIDsKey).asArray();
    if (!bundles)
        throw DecodingError(DecodingError::Kind::typeMismatch, {bundleIDsKey});
    // A single non-text element fails the whole record; the order of the identifiers is kept.
    for (const PropertyList &bundle : *bundles)
        record.bundleIDs.append(requiredOf(bundle.asText(), bundleIDsKey));

    record.startedAt = requiredOf(required(*dictionary, startedAtKey).asDate(), startedAtKey);
    return record;
}

bool BerthixIconBatchTransactionRecord::operator==(const BerthixIconBatchTransactionRecord &other) const
{
    return id == other.id && kind == other.kind && previousConfig == other.previousConfig
           && BerthixDomain::textEquals(targetStyle, other.targetStyle)
           && BerthixDomain::textListsEqual(bundleIDs, other.bundleIDs) && startedAt == other.startedAt;
}
