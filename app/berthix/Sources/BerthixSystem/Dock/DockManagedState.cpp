/*
 * Builds the stored copy of the Dock's managed keys and the fingerprints that let a later run
 * recognise the same Dock. Each pinned tile becomes a text key. A content key leaves out the
 * tile's GUID, while an identity key puts it first. The keys are joined in tile order and hashed
 * with the stable hash. managedFingerprint hashes the content fingerprint together with the
 * rendering of "static-only", and tileIdentityFingerprint hashes the identity keys alone.
 * PlistField records one key's presence and value so that two dictionaries can be compared field
 * by field.
 */
#include "DockManagedState.h"

#include <BaseFingerprint/StableHash.h>

#include <BerthixSystem/Dock/DockTiles.h>

namespace BerthixSystem::DockManagedState {

namespace {

const QString persistentAppsKey = QStringLiteral("persistent-apps");
const QString staticOnlyKey = QStringLiteral("static-only");
const QString tileDataKey = QStringLiteral("tile-data");
const QString bundleIdentifierKey = QStringLiteral("bundle-identifier");
const QString separatorPrefix = QStringLiteral("__sep:");
const QString otherPrefix = QStringLiteral("__other:");

// The Dock's text form of the stable hash: the text's UTF-8 bytes, 16 hexadecimal digits.
QString stableFingerprint(const QString &text)
{
    return BaseFingerprint::paddedStableHashText(text.toUtf8());
}

QString joinedFingerprint(const QStringList &keys)
{
    // The keys are joined in order with U+001F between them, so the result depends on tile order:
    // swapping two pinned tiles changes the fingerprint.
    return stableFingerprint(keys.join(QChar(0x1F)));
}

QString applicationPathText(const DockPlist::Dictionary &tileData)
{
    // A tile with no readable path contributes an empty path, giving a key such as
    // "com.example.App|".
    return DockTiles::appPath(tileData).value_or(QString());
}

QString contentKey(const DockPlist::Dictionary &tile)
{
    // Separators are checked first, so two separators of the same type always share a key.
    if (const std::optional<QString> separator = DockTiles::separatorType(tile))
        return separatorPrefix + *separator;
    if (const DockPlist::Dictionary *tileData = DockPlist::dictionary(DockPlist::entry(tile, tileDataKey))) {
        const std::optional<QString> bundleID = DockPlist::text(DockPlist::entry(*tileData, bundleIdentifierKey));
        // An empty or absent bundle identifier falls through to the whole-content rendering.
        // Otherwise bundle "com.example.App" at "/Applications/App.app" gives
        // "com.example.App|/Applications/App.app".
        if (bundleID && !bundleID->isEmpty())
            return *bundleID + u'|' + applicationPathText(*tileData);
    }
    // The tile's whole content in a rendering of our own: equal tiles give equal text in every run, whatever
    // order their keys came in.
    const QByteArray rendering = DockPlist::canonicalDescription(DockPlist::Value(tile)).toUtf8();
    // The Base64 of the UTF-8 rendering is hashed, unlike identityKey, which hashes the rendering
    // itself, so the two fallback keys of one tile differ.
    return otherPrefix + stableFingerprint(QString::fromLatin1(rendering.toBase64()));
}

QString identityKey(const DockPlist::Dictionary &tile)
{
    if (const std::optional<QString> separator = DockTiles::separatorType(tile))
        return separatorPrefix + *separator;
    if (const DockPlist::Dictionary *tileData = DockPlist::dictionary(DockPlist::entry(tile, tileDataKey))) {
        if (const std::optional<QString> bundleID = DockPlist::text(DockPlist::entry(*tileData, bundleIdentifierKey))) {
            // Unlike contentKey, an empty bundle identifier still takes this branch. A tile
            // without a numeric GUID gets -1, for example
            // "-1|com.example.App|/Applications/App.app".
            return QString::number(guid(tile).value_or(-1)) + u'|' + *bundleID + u'|' + applicationPathText(*tileData);
        }
    }
    return otherPrefix + stableFingerprint(DockPlist::canonicalDescription(DockPlist::Value(tile)));
}

QString staticOnlyText(const DockPlist::Dictionary &dock)
{
    const DockPlist::Value *value = DockPlist::entry(dock, staticOnlyKey);
    if (!value)
        return QStringLiteral("<absent>");
    if (const std::optional<double> number = DockPlist::number(value))
        return *number != 0 ? QStringLiteral("true") : QStringLiteral("false");
    if (const std::optional<QString> text = DockPlist::text(value))
        return *text;
    return DockPlist::canonicalDescription(*value);
}

} // namespace

QByteArray managedStateData(const DockPlist::Dictionary &source)
{
    DockPlist::Dictionary state;
    // The array is rebuilt from the pinned tiles rather than copied from the source entry.
    state.set(persistentAppsKey, DockPlist::Value(DockPlist::arrayOf(DockTiles::pinnedTiles(source))));
    // Copied only when present, so an absent "static-only" stays absent in the stored state.
    if (const DockPlist::Value *staticOnly = DockPlist::entry(source, staticOnlyKey))
        state.set(staticOnlyKey, *staticOnly);
    return DockPlist::encodeXml(state);
}

QStringList contentKeys(const QList<DockPlist::Dictionary> &tiles)
{
    QStringList keys;
    keys.reserve(tiles.size());
    for (const DockPlist::Dictionary &tile : tiles)
        keys.append(contentKey(tile));
    return keys;
}

QString contentFingerprint(const DockPlist::Dictionary &dock)
{
    return joinedFingerprint(contentKeys(DockTiles::pinnedTiles(dock)));
}

QString managedFingerprint(const DockPlist::Dictionary &dock)
{
    // The first label is "persistent=", not the key's name: stored fingerprints were made with this text.
    return stableFingerprint(QStringLiteral("persistent=") + contentFingerprint(dock) + QStringLiteral(";static-only=")
                             + staticOnlyText(dock));
}

QString tileIdentityFingerprint(const DockPlist::Dictionary &dock)
{
    QStringList keys;
    for (const DockPlist::Dictionary &tile : DockTiles::pinnedTiles(dock))
        keys.append(identityKey(tile));
    return joinedFingerprint(keys);
}

std::optional<std::int64_t> guid(const DockPlist::Dictionary &tile)
{
    // Goes through DockPlist::integer, so a real GUID is truncated and a Boolean reads as 0 or 1.
    return DockPlist::integer(DockPlist::entry(tile, QStringLiteral("GUID")));
}

PlistField PlistField::of(const DockPlist::Dictionary &dictionary, const QString &key)
{
    const DockPlist::Value *value = DockPlist::entry(dictionary, key);
    if (!value)
        return {};
    return PlistField{true, *value};
}

bool PlistField::isEqual(const PlistField &other) const
{
    // Two absent fields are equal; an absent field never equals a present one, whatever its value.
    if (!isPresent || !other.isPresent)
        return isPresent == other.isPresent;
    return DockPlist::equal(*value, *other.value);
}

} // namespace BerthixSystem::DockManagedState
