/*
 * Converts a management session to and from a binary property list with a top-level dictionary,
 * and writes and reads the smaller baseline copy that holds only the id and the launch baseline.
 * Decoding goes through small helpers that throw DockManagementSessionDecodingError naming the key
 * at fault. Required keys must be present and of the right type; optional keys may be absent but
 * not of the wrong type. Both decoders share the id check and the launch-baseline check, so a
 * baseline copy is held to the same rules as a full session file.
 */
#include "DockManagementSessionCoding.h"

#include <HostPlatform/PropertyList.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/PropertyListError.h>

namespace BerthixSystem {

namespace {

using HostPlatform::PropertyList;
using HostPlatform::PropertyListDictionary;

// These strings are the file format; renaming one makes earlier files fail to decode, or silently
// lose that optional field.
const QString idKey = QStringLiteral("id");
const QString phaseKey = QStringLiteral("phase");
const QString launchBaselineKey = QStringLiteral("launchBaseline");
const QString lastManagedStateKey = QStringLiteral("lastManagedState");
const QString lastWrittenFingerprintKey = QStringLiteral("lastWrittenFingerprint");
const QString pendingManagedStateKey = QStringLiteral("pendingManagedState");
const QString pendingFingerprintKey = QStringLiteral("pendingFingerprint");
const QString createdAtKey = QStringLiteral("createdAt");
const QString updatedAtKey = QStringLiteral("updatedAt");

// Returns a reference into the dictionary, which stays valid only while the dictionary lives.
const PropertyList &required(const PropertyListDictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    if (!value)
        throw DockManagementSessionDecodingError(QStringLiteral("missing key \"%1\"").arg(key));
    return *value;
}

// Turns a typed accessor's empty result into a wrong-type error that names the key, and otherwise
// returns a copy of the value.
template<typename T>
T ofType(const std::optional<T> &value, const QString &key)
{
    if (!value)
        throw DockManagementSessionDecodingError(QStringLiteral("key \"%1\" has the wrong type").arg(key));
    return *value;
}

QString requiredText(const PropertyListDictionary &dictionary, const QString &key)
{
    return ofType(required(dictionary, key).asText(), key);
}

QZDate requiredDate(const PropertyListDictionary &dictionary, const QString &key)
{
    return ofType(required(dictionary, key).asDate(), key);
}

// An absent key gives nullopt, but a present key with the wrong type throws, so a field of the
// wrong type is never silently dropped.
std::optional<QByteArray> optionalData(const PropertyListDictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    if (!value)
        return std::nullopt;
    return ofType(value->asData(), key);
}

std::optional<QString> optionalText(const PropertyListDictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    if (!value)
        return std::nullopt;
    return ofType(value->asText(), key);
}

QUuid uuidFromCanonicalText(const QString &text)
{
    // The canonical form only: 36 characters, hyphenated, no braces.
    const QUuid id = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    // QUuid::fromString gives a null id both for unreadable text and for the nil UUID, so this
    // comparison tells the two apart. Example: a braced id is 38 characters long, skips parsing,
    // and throws.
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        throw DockManagementSessionDecodingError(QStringLiteral("\"id\" is not a UUID"));
    return id;
}

// Checks only that the baseline is a dictionary when it is a property list at all.
QByteArray requiredBaseline(const PropertyListDictionary &dictionary)
{
    QByteArray baseline = ofType(required(dictionary, launchBaselineKey).asData(), launchBaselineKey);
    std::optional<PropertyList> decoded;
    try {
        decoded = HostPlatform::PropertyListCodec::decode(baseline);
    } catch (const HostPlatform::PropertyListError &) {
        // Bytes that are no property list at all are the Dock store's to refuse, with its own error.
    }
    // An empty decoded value means the bytes were no property list, and they are accepted here.
    if (decoded && !decoded->asDictionary())
        throw DockManagementSessionDecodingError(QStringLiteral("the launch baseline is not a dictionary"));
    return baseline;
}

const PropertyListDictionary &topLevel(const PropertyList &root)
{
    const PropertyListDictionary *dictionary = root.asDictionary();
    if (!dictionary)
        throw DockManagementSessionDecodingError(QStringLiteral("the top level is not a dictionary"));
    return *dictionary;
}

// Uppercase and without braces, so the text is the 36 characters that uuidFromCanonicalText reads
// back.
PropertyList canonicalText(const QUuid &id)
{
    return PropertyList::text(id.toString(QUuid::WithoutBraces).toUpper());
}

} // namespace

DockManagementSessionDecodingError::DockManagementSessionDecodingError(const QString &detail)
    : std::runtime_error(QStringLiteral("The Dock management session cannot be decoded: %1").arg(detail).toStdString())
{
}

namespace DockManagementSessionCoding {

QByteArray encode(const BerthixDockManagementSession &session)
{
    PropertyListDictionary dictionary;
    dictionary.set(idKey, canonicalText(session.id));
    // The phase is stored as its raw text; decode maps it back and rejects any text it does not
    // know.
    dictionary.set(phaseKey, PropertyList::text(toRaw(session.phase)));
    dictionary.set(launchBaselineKey, PropertyList::data(session.launchBaseline));
    // An optional field is written only when it is present, which matches the optional readers
    // returning nullopt for an absent key.
    if (session.lastManagedState)
        dictionary.set(lastManagedStateKey, PropertyList::data(*session.lastManagedState));
    if (session.lastWrittenFingerprint)
        dictionary.set(lastWrittenFingerprintKey, PropertyList::text(*session.lastWrittenFingerprint));
    if (session.pendingManagedState)
        dictionary.set(pendingManagedStateKey, PropertyList::data(*session.pendingManagedState));
    if (session.pendingFingerprint)
        dictionary.set(pendingFingerprintKey, PropertyList::text(*session.pendingFingerprint));
    dictionary.set(createdAtKey, PropertyList::date(session.createdAt));
    dictionary.set(updatedAtKey, PropertyList::date(session.updatedAt));
    return HostPlatform::PropertyListCodec::encode(PropertyList(std::move(dictionary)),
                                                   HostPlatform::PropertyListFormat::Binary);
}

BerthixDockManagementSession decode(const QByteArray &bytes)
{
    // The top-level checks come first: the bytes must be a property list, and its top level must
    // be a dictionary. The id, phase and baseline are then checked before the optional fields and
    // dates that are read in the argument list.
    const PropertyList root = HostPlatform::PropertyListCodec::decode(bytes);
    const PropertyListDictionary &dictionary = topLevel(root);

    const QUuid id = uuidFromCanonicalText(requiredText(dictionary, idKey));
    const std::optional<BerthixDockManagementPhase> phase =
        berthixDockManagementPhaseFromRaw(requiredText(dictionary, phaseKey));
    if (!phase)
        throw DockManagementSessionDecodingError(QStringLiteral("unknown phase"));
    QByteArray launchBaseline = requiredBaseline(dictionary);

    return BerthixDockManagementSession(
        std::move(launchBaseline), id, *phase, optionalData(dictionary, lastManagedStateKey),
        optionalText(dictionary, lastWrittenFingerprintKey), optionalData(dictionary, pendingManagedStateKey),
        optionalText(dictionary, pendingFingerprintKey), requiredDate(dictionary, createdAtKey),
        requiredDate(dictionary, updatedAtKey));
}

QByteArray encodeBaselineCopy(const BerthixDockManagementSession &session)
{
    PropertyListDictionary dictionary;
    dictionary.set(idKey, canonicalText(session.id));
    dictionary.set(launchBaselineKey, PropertyList::data(session.launchBaseline));
    return HostPlatform::PropertyListCodec::encode(PropertyList(std::move(dictionary)),
                                                   HostPlatform::PropertyListFormat::Binary);
}

// The engine's restore reads the result as an interrupted write with no known state, so it exports
// the current Dock to stand for it and then puts the baseline back.
BerthixDockManagementSession decodeBaselineCopy(const QByteArray &bytes)
{
    const PropertyList root = HostPlatform::PropertyListCodec::decode(bytes);
    const PropertyListDictionary &dictionary = topLevel(root);
    return BerthixDockManagementSession(requiredBaseline(dictionary),
                                        uuidFromCanonicalText(requiredText(dictionary, idKey)),
                                        BerthixDockManagementPhase::applying);
}

} // namespace DockManagementSessionCoding

} // namespace BerthixSystem
