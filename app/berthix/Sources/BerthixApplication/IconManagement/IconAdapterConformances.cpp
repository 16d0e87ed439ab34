/*
 * Implements both conformances by passing each protocol call to the held system adapter and
 * returning its answer unchanged, with no checks, state or retries of their own. Whatever the
 * adapter returns or throws reaches the caller as is. Most calls keep their names. The
 * prepared-icon calls map onto differently named adapter members: prepareIcon goes to prepare, and
 * capturePrepared and applyPrepared go to the captureIcon and apply overloads that take a prepared
 * icon.
 */
#include "IconAdapterConformances.h"

namespace BerthixApplication {

// The applicator is copy-initialized into the member, while the alias manager below is moved in.
IconApplicatorConformance::IconApplicatorConformance(BerthixIconApplicator applicator)
    : m_applicator(applicator)
{
}

bool IconApplicatorConformance::apply(const QString &iconPath, const BerthixDockApp &app)
{
    return m_applicator.apply(iconPath, app);
}

bool IconApplicatorConformance::clearIcon(const BerthixDockApp &app)
{
    return m_applicator.clearIcon(app);
}

bool IconApplicatorConformance::refreshIconRegistration(const QList<BerthixDockApp> &apps)
{
    return m_applicator.refreshIconRegistration(apps);
}

QStringList IconApplicatorConformance::runningAppPaths(const QList<BerthixDockApp> &apps)
{
    return m_applicator.runningAppPaths(apps);
}

QStringList IconApplicatorConformance::staleRunningAppPaths(const QHash<QString, QString> &iconMap)
{
    return m_applicator.staleRunningAppPaths(iconMap);
}

BerthixIconPhysicalSnapshot IconApplicatorConformance::captureIcon(const BerthixDockApp &app)
{
    return m_applicator.captureIcon(app);
}

std::optional<QString> IconApplicatorConformance::currentIconFingerprint(const BerthixDockApp &app)
{
    return m_applicator.currentIconFingerprint(app);
}

bool IconApplicatorConformance::restoreIcon(const BerthixIconPhysicalSnapshot &snapshot, const BerthixDockApp &app)
{
    return m_applicator.restoreIcon(snapshot, app);
}

bool IconApplicatorConformance::acceptsCustomIcon(const BerthixDockApp &app)
{
    return m_applicator.acceptsCustomIcon(app);
}

// The prepared icon returned here is what capturePrepared, applyPrepared and
// fingerprintAfterApplying take, so one preparation serves the capture of the original, the write
// and the fingerprint that is journalled.
BerthixPreparedIcon IconApplicatorConformance::prepareIcon(const QString &iconPath, const BerthixDockApp &app)
{
    return m_applicator.prepare(iconPath, app);
}

// Unlike captureIcon above, this hands the prepared icon to the adapter's two-argument captureIcon
// along with the application.
BerthixIconPhysicalSnapshot IconApplicatorConformance::capturePrepared(const BerthixPreparedIcon &icon,
                                                                       const BerthixDockApp &app)
{
    return m_applicator.captureIcon(icon, app);
}

bool IconApplicatorConformance::applyPrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app)
{
    return m_applicator.apply(icon, app);
}

std::optional<QString> IconApplicatorConformance::fingerprintAfterApplying(const BerthixPreparedIcon &icon,
                                                                           const BerthixDockApp &app)
{
    return m_applicator.fingerprintAfterApplying(icon, app);
}

AliasAppManagerConformance::AliasAppManagerConformance(BerthixAliasAppManager manager)
    : m_manager(std::move(manager))
{
}

// IconMutationTools treats a present answer as an alias application that still exists and an empty
// one as none.
std::optional<QString> AliasAppManagerConformance::aliasPath(const QString &originalBundleID)
{
    return m_manager.aliasPath(originalBundleID);
}

std::optional<QString> AliasAppManagerConformance::usableAliasPath(const QString &originalBundleID,
                                                                   const std::optional<QString> &expectedIconPath)
{
    return m_manager.usableAliasPath(originalBundleID, expectedIconPath);
}

std::optional<QString> AliasAppManagerConformance::createAliasApp(const QString &originalBundleID,
                                                                  const QString &originalAppPath,
                                                                  const QString &displayName)
{
    return m_manager.createAliasApp(originalBundleID, originalAppPath, displayName);
}

bool AliasAppManagerConformance::setAliasIcon(const QString &aliasPath, const QString &iconPath)
{
    return m_manager.setAliasIcon(aliasPath, iconPath);
}

// This reports nothing, so callers that must know whether the alias went, such as
// IconMutationTools, ask aliasPath again afterwards.
void AliasAppManagerConformance::removeAliasApp(const QString &originalBundleID)
{
    m_manager.removeAliasApp(originalBundleID);
}

BerthixAliasAppRemovalCounts AliasAppManagerConformance::removeAllAliasApps()
{
    return m_manager.removeAllAliasApps();
}

} // namespace BerthixApplication
