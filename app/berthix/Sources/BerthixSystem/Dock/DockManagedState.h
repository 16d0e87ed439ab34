#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include <BerthixSystem/Dock/DockPlist.h>

// The managed state (what Berthix wrote to the Dock's two managed keys) and the fingerprints by which the store
// recognises a Dock. Fingerprints are stored in the management session and recomputed by a later run, so every
// text hashed here is built in a fixed order with fixed formatting and never depends on hashing or on how a
// property list was encoded.
namespace BerthixSystem::DockManagedState {

// An XML property list holding the source's "persistent-apps" (an empty array when absent or of another form)
// and, when the source has it, its "static-only".
QByteArray managedStateData(const DockPlist::Dictionary &source);

// The content key of every tile, in order: separators by type, application tiles by bundle identifier and path,
// anything else by its whole content. Identities, labels, dates and bookmarks do not count.
QStringList contentKeys(const QList<DockPlist::Dictionary> &tiles);
// The fingerprint of the dictionary's pinned tiles' content keys.
QString contentFingerprint(const DockPlist::Dictionary &dock);
// The fingerprint of both managed fields.
QString managedFingerprint(const DockPlist::Dictionary &dock);
// The fingerprint of the pinned tiles including their identities; "static-only" plays no part.
QString tileIdentityFingerprint(const DockPlist::Dictionary &dock);

// The tile's "GUID" when it is a number, as a signed 64-bit integer.
std::optional<std::int64_t> guid(const DockPlist::Dictionary &tile);

// One managed field of one dictionary: whether the key is there, and its value.
struct PlistField
{
    bool isPresent = false;
    std::optional<DockPlist::Value> value;

    static PlistField of(const DockPlist::Dictionary &dictionary, const QString &key);
    // Presence and value: absent equals only absent; numbers and Booleans compare by numeric value.
    bool isEqual(const PlistField &other) const;
};

} // namespace BerthixSystem::DockManagedState
