#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include <BaseTime/QZDate.h>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/GlobalIconConfig.h>
#include <BerthixDomain/Profile.h>

// The whole persisted configuration. Fields are changed in place; after `ensureProfiles()`, which every
// constructor runs last, `profiles` is never empty, `profileOrder` names every profile exactly once,
// `activeProfile` is a profile and `lastSuccessfullyAppliedProfileName` is absent or a profile.
struct BerthixConfig
{
    // Profiles by name, iterated in code-point order of their names.
    using ProfileMap = QMap<BerthixDomain::CanonicalText, BerthixProfile>;

    static constexpr qint64 currentSchemaVersion = 1;
    static constexpr qint64 currentDockPersistenceFormatVersion = 1;

    BerthixConfig(qint64 version, qint64 aliasFormatVersion, qint64 dockPersistenceFormatVersion, QStringList appOrder,
                  QString gridSortMode, QStringList scanPaths, QString activeProfile, QStringList profileOrder,
                  ProfileMap profiles, BerthixGlobalIconConfig globalIcons,
                  std::optional<QString> lastSuccessfullyAppliedProfileName);

    static const QString &defaultProfileName();
    // An entry may begin with "~", which stands for the user's home folder.
    static const QStringList &defaultScanPaths();
    // The fresh configuration of "Current Dock", dated when it was first asked for; the same value afterwards.
    static const BerthixConfig &defaults();
    static BerthixConfig defaults(const QString &profileName, QZDate createdAt = BaseTime::now());

    // Repairs the profile fields so that the invariants hold; changes nothing on a configuration that
    // already satisfies them.
    void ensureProfiles();

    // Puts a deleted profile back. Refused (false, nothing changed) when a profile of that name exists again,
    // so that an undo never overwrites a profile created or renamed since the deletion.
    bool restoreDeletedProfile(const BerthixDeletedProfileSnapshot &snapshot, bool makeActive);

    // "version" is required; every other key has its own default. Decoding ends with `ensureProfiles()`.
    QJsonObject toJson() const;
    static BerthixConfig fromJson(const QJsonObject &object);

    bool operator==(const BerthixConfig &other) const;

    qint64 version;
    // Format of the alias applications this configuration records.
    qint64 aliasFormatVersion;
    // How the Dock's preferences were written for this configuration.
    qint64 dockPersistenceFormatVersion;
    // Bundle identifiers in a stored order of applications.
    QStringList appOrder;
    // Raw value of the app grid's sort mode, not checked here.
    QString gridSortMode;
    QStringList scanPaths;
    QString activeProfile;
    QStringList profileOrder;
    ProfileMap profiles;
    BerthixGlobalIconConfig globalIcons;
    std::optional<QString> lastSuccessfullyAppliedProfileName;
};
