#pragma once

#include <QString>

#include <optional>

#include <BerthixSystem/Icons/BerthixAliasAppManager.h>

// How icon management gives system applications their icons through alias applications. Every call is synchronous
// and is made on icon management's serial lane "icon-mutation".
class BerthixIconAliasManaging
{
public:
    virtual ~BerthixIconAliasManaging() = default;

    // Absent once the alias is gone, which is how a restore is confirmed.
    virtual std::optional<QString> aliasPath(const QString &originalBundleID) = 0;
    // Absent when a stored alias mapping no longer holds for the configured icon.
    virtual std::optional<QString> usableAliasPath(const QString &originalBundleID,
                                                   const std::optional<QString> &expectedIconPath) = 0;
    virtual std::optional<QString> createAliasApp(const QString &originalBundleID, const QString &originalAppPath,
                                                  const QString &displayName) = 0;
    // The alias is used only when this answers true.
    virtual bool setAliasIcon(const QString &aliasPath, const QString &iconPath) = 0;
    virtual void removeAliasApp(const QString &originalBundleID) = 0;
    virtual BerthixAliasAppRemovalCounts removeAllAliasApps() = 0;
};
