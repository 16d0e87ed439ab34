#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What removing every alias application did.
struct BerthixAliasAppRemovalCounts
{
    int removed = 0;
    int failed = 0;

    bool operator==(const BerthixAliasAppRemovalCounts &) const = default;
};

// Applications that the system owns cannot carry a custom icon on their own bundle; for them this builds alias
// applications: tiny bundles in "alias_apps" of the configuration directory that carry the custom icon and, when
// opened, open the original application by its bundle identifier. No operation throws; every one blocks (run it on
// a work lane) and reports failure as absent, false or counts.
class BerthixAliasAppManager
{
public:
    // The format version written into every alias bundle, and the lowest one still usable.
    static constexpr int currentFormatVersion = 3;

    // Prepares "alias_apps" in the configuration directory, with its marker that keeps it out of the metadata
    // index; failures show later as failed listings.
    explicit BerthixAliasAppManager(const QString &configDirectory);

    const QString &aliasDirectory() const { return m_aliasDirectory; }

    // The default test for which applications get an alias: the bundle, links resolved, lies in the system folder.
    static bool isSystemApp(const QString &path);

    // The complete alias of the original application: the first by name when there are several.
    std::optional<QString> aliasPath(const QString &originalBundleID) const;
    // `aliasPath` when that alias is of the current format, carries its icon file and, when an expected icon file
    // is given and loads, shows a picture that matches it.
    std::optional<QString> usableAliasPath(const QString &originalBundleID,
                                           const std::optional<QString> &expectedIconPath) const;
    // Builds the alias bundle, without its icon, replacing every earlier alias of the same original. An alias of
    // another application is never replaced: a name already taken gets a number. Refuses (absent, with a recorded
    // failure) an identifier outside the bundle-identifier character set, since the launcher hands it to a shell.
    std::optional<QString> createAliasApp(const QString &originalBundleID, const QString &originalAppPath,
                                          const QString &displayName) const;
    // Writes the icon file and the bundle's custom icon; true when the alias is then usable with that icon.
    bool setAliasIcon(const QString &aliasPath, const QString &iconPath) const;
    // Removes every alias of the original application; failures are ignored.
    void removeAliasApp(const QString &originalBundleID) const;
    // Removes every ".app" entry of the alias directory, whatever it holds.
    BerthixAliasAppRemovalCounts removeAllAliasApps() const;

    // "com.tzv.corvane.berthix.alias." followed by the identifier with every character that is neither a letter,
    // mark or digit nor "." or "-" replaced by "-".
    static QString aliasBundleID(const QString &originalBundleID);
    // The display name split at "/" and ":", empty pieces dropped, joined with "-"; "Berthix Alias" when nothing
    // is left.
    static QString safeFileName(const QString &displayName);
    // Letters and digits of ASCII, "." and "-", and not empty: the identifiers a launcher may carry.
    static bool isBundleIdentifier(const QString &bundleID);

private:
    // The ".app" entries of the alias directory sorted by name, links left out; absent when it cannot be listed.
    std::optional<QStringList> bundleEntries() const;
    // Entries whose information property list names the original application, complete or not.
    QStringList aliasesOf(const QString &originalBundleID) const;
    bool isUsableAlias(const QString &aliasPath, const std::optional<QString> &expectedIconPath) const;
    QString unusedBundlePath(const QString &baseName) const;

    QString m_aliasDirectory;
};
