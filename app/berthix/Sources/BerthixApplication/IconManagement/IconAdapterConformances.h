/*
 * Declares two final adapters that let icon management reach the system's icon code through its
 * own interfaces. One implements BerthixIconPhysicalApplying over a BerthixIconApplicator, and the
 * other implements BerthixIconAliasManaging over a BerthixAliasAppManager. Each holds its adapter
 * by value and offers nothing beyond a constructor and the overridden interface, and
 * IconMutationTools takes them through shared pointers to those interfaces.
 */
#pragma once

#include <BerthixApplication/IconManagement/BerthixIconAliasManaging.h>
#include <BerthixApplication/IconManagement/BerthixIconPhysicalApplying.h>
#include <BerthixSystem/Icons/BerthixAliasAppManager.h>
#include <BerthixSystem/Icons/BerthixIconApplicator.h>

// The system's icon adapters as icon management drives them. The adapters live below this layer and know nothing of
// its protocols, so each conformance forwards to the adapter it holds.
namespace BerthixApplication {

class IconApplicatorConformance final : public BerthixIconPhysicalApplying
{
public:
    // The default argument lets this conformance be built with no arguments from a
    // default-constructed applicator; the alias conformance has no such default and needs its
    // manager passed in.
    explicit IconApplicatorConformance(BerthixIconApplicator applicator = BerthixIconApplicator());

    bool apply(const QString &iconPath, const BerthixDockApp &app) override;
    bool clearIcon(const BerthixDockApp &app) override;
    bool refreshIconRegistration(const QList<BerthixDockApp> &apps) override;
    QStringList runningAppPaths(const QList<BerthixDockApp> &apps) override;
    QStringList staleRunningAppPaths(const QHash<QString, QString> &iconMap) override;
    BerthixIconPhysicalSnapshot captureIcon(const BerthixDockApp &app) override;
    std::optional<QString> currentIconFingerprint(const BerthixDockApp &app) override;
    bool restoreIcon(const BerthixIconPhysicalSnapshot &snapshot, const BerthixDockApp &app) override;
    bool acceptsCustomIcon(const BerthixDockApp &app) override;
    BerthixPreparedIcon prepareIcon(const QString &iconPath, const BerthixDockApp &app) override;
    BerthixIconPhysicalSnapshot capturePrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app) override;
    bool applyPrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app) override;
    // The fingerprint given here is journalled after a direct apply, and IconMutationTools later
    // compares the bundle's current fingerprint with it to see whether someone else changed the
    // icon since.
    std::optional<QString> fingerprintAfterApplying(const BerthixPreparedIcon &icon,
                                                    const BerthixDockApp &app) override;

private:
    // Owned by value, so the conformance's lifetime decides the applicator's.
    BerthixIconApplicator m_applicator;
};

class AliasAppManagerConformance final : public BerthixIconAliasManaging
{
public:
    explicit AliasAppManagerConformance(BerthixAliasAppManager manager);

    std::optional<QString> aliasPath(const QString &originalBundleID) override;
    std::optional<QString> usableAliasPath(const QString &originalBundleID,
                                           const std::optional<QString> &expectedIconPath) override;
    std::optional<QString> createAliasApp(const QString &originalBundleID, const QString &originalAppPath,
                                          const QString &displayName) override;
    bool setAliasIcon(const QString &aliasPath, const QString &iconPath) override;
    void removeAliasApp(const QString &originalBundleID) override;
    BerthixAliasAppRemovalCounts removeAllAliasApps() override;

private:
    BerthixAliasAppManager m_manager;
};

} // namespace BerthixApplication
