/*
 * A base class for test applicators that wrap a live BerthixIconPhysicalApplying. Each override
 * passes its arguments unchanged to the wrapped object and returns its result. A test subclass
 * overrides only the calls it wants to fake or observe and leaves the rest real. The wrapped
 * object is held by a shared pointer, so it stays alive at least as long as the forwarder.
 */
#pragma once

#include <BerthixApplication/IconManagement/BerthixIconPhysicalApplying.h>

#include <memory>
#include <utility>

namespace BerthixApplicationTesting {

// The live icon applicator behind a seam: every call goes on to it, except those a test's subclass takes over.
class ForwardingIconApplicator : public BerthixIconPhysicalApplying
{
public:
    // Every forwarding call dereferences live without checking it, so it must point at an
    // applicator.
    explicit ForwardingIconApplicator(std::shared_ptr<BerthixIconPhysicalApplying> live)
        : m_live(std::move(live))
    {
    }

    bool apply(const QString &iconPath, const BerthixDockApp &app) override { return m_live->apply(iconPath, app); }
    bool clearIcon(const BerthixDockApp &app) override { return m_live->clearIcon(app); }
    bool refreshIconRegistration(const QList<BerthixDockApp> &apps) override
    {
        return m_live->refreshIconRegistration(apps);
    }
    QStringList runningAppPaths(const QList<BerthixDockApp> &apps) override { return m_live->runningAppPaths(apps); }
    QStringList staleRunningAppPaths(const QHash<QString, QString> &iconMap) override
    {
        return m_live->staleRunningAppPaths(iconMap);
    }
    BerthixIconPhysicalSnapshot captureIcon(const BerthixDockApp &app) override { return m_live->captureIcon(app); }
    std::optional<QString> currentIconFingerprint(const BerthixDockApp &app) override
    {
        return m_live->currentIconFingerprint(app);
    }
    bool restoreIcon(const BerthixIconPhysicalSnapshot &snapshot, const BerthixDockApp &app) override
    {
        return m_live->restoreIcon(snapshot, app);
    }
    bool acceptsCustomIcon(const BerthixDockApp &app) override { return m_live->acceptsCustomIcon(app); }
    // The prepared path: the BerthixPreparedIcon made here is what capturePrepared, applyPrepared
    // and fingerprintAfterApplying take back. Each of these is forwarded separately, so a subclass
    // can intercept any single step.
    BerthixPreparedIcon prepareIcon(const QString &iconPath, const BerthixDockApp &app) override
    {
        return m_live->prepareIcon(iconPath, app);
    }
    BerthixIconPhysicalSnapshot capturePrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app) override
    {
        return m_live->capturePrepared(icon, app);
    }
    bool applyPrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app) override
    {
        return m_live->applyPrepared(icon, app);
    }
    std::optional<QString> fingerprintAfterApplying(const BerthixPreparedIcon &icon, const BerthixDockApp &app) override
    {
        return m_live->fingerprintAfterApplying(icon, app);
    }

private:
    // Private and const, so the target is fixed at construction and a subclass cannot swap it.
    const std::shared_ptr<BerthixIconPhysicalApplying> m_live;
};

} // namespace BerthixApplicationTesting
