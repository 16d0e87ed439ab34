#pragma once

#include <BerthixApp/Host/BerthixApplicationHost.h>

#include <BackendStandIn/TemporaryBackend.h>
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>

#include <QList>

#include <memory>

class QZCrashCaptureRuntime;

namespace HostTesting {

inline const QString accountNo = QStringLiteral("1001");
// A token no one could mistake for anything else, searched for wherever it must not be.
inline const QString sessionToken = QStringLiteral("tok-7c1d4e9a-never-written-down");

// Crash capture may be installed once per process: one for the whole test program, in a folder of its own.
std::shared_ptr<QZCrashCaptureRuntime> crashRuntime();

struct Alert
{
    QString domain;
    int code = 0;
    QString description;
    bool operator==(const Alert &) const = default;
};

// A host over a stand-in backend and an in-memory account store; the lifecycle's start is the test's to decide.
class HostHarness
{
public:
    HostHarness();

    BerthixApplicationHost::Seams seams();
    // Makes the account at the stand-in and keeps its session in the store, as a sign-in would have.
    void signIn();

    BackendStandIn::TemporaryBackend backend;
    std::shared_ptr<QZInMemorySecureValueStore> accountStore = std::make_shared<QZInMemorySecureValueStore>();
    QList<Alert> alerts;
    // What the lifecycle's start does; nothing, by default.
    std::function<void()> onLifecycleStart = [] {};
    QByteArray informationPropertyList;
    bool isActive = true;
};

} // namespace HostTesting
