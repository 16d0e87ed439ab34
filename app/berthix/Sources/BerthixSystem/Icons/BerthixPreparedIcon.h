#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

#include <BerthixSystem/Icons/BerthixIconFileState.h>
#include <BerthixSystem/Icons/BerthixIconPhysicalSnapshot.h>

// The part of putting an icon file on one application that needs neither the bundle's lock nor its turn: the
// picture decoded once and encoded as the bundle will store it, the fingerprint the bundle will then show, and the
// icon the bundle shows now with the state of the files it was read from. Made ahead on any lane, while earlier
// applications are still being changed; the change itself checks that the bundle has not changed since.
struct BerthixPreparedIcon
{
    QString iconPath;
    // The picture as the bundle stores it; empty when nothing could be prepared, and the change then reads the file.
    QByteArray picture;
    // What the bundle's fingerprint is once it carries `picture`.
    std::optional<QString> shownFingerprint;
    // The bundle's icon when this was prepared, valid while the bundle's icon files still read as `originalState`.
    std::optional<BerthixIconPhysicalSnapshot> original;
    BerthixIconFileState originalState;

    // Nothing done ahead: the change does all of it in its turn.
    static BerthixPreparedIcon unprepared(QString iconPath)
    {
        BerthixPreparedIcon icon;
        icon.iconPath = std::move(iconPath);
        return icon;
    }

    bool operator==(const BerthixPreparedIcon &) const = default;
};
