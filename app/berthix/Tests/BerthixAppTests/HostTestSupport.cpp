#include "HostTestSupport.h"

#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <ModAccount/ModAccountSessionVault.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace HostTesting {

std::shared_ptr<QZCrashCaptureRuntime> crashRuntime()
{
    static QTemporaryDir folder;
    static const std::shared_ptr<QZCrashCaptureRuntime> runtime = QZCrashCaptureRuntime::install(folder.path());
    return runtime;
}

HostHarness::HostHarness()
    : informationPropertyList("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                              "<key>CorvaneBackendEnabled</key><true/></dict></plist>")
{
}

BerthixApplicationHost::Seams HostHarness::seams()
{
    BerthixApplicationHost::Seams seams = BerthixApplicationHost::Seams::live();
    seams.informationPropertyList = [this] { return informationPropertyList; };
    seams.environment = [this] { return backend.environment(); };
    seams.startLifecycle = [this](BerthixLifecycle &, std::stop_token) -> QCoro::Task<void> {
        onLifecycleStart();
        co_return;
    };
    seams.presentError = [this](const QString &domain, int code, const QString &description) {
        alerts.append({domain, code, description});
    };
    seams.accountDependencies = [this] {
        ModAccountRuntime::Dependencies dependencies = ModAccountRuntime::Dependencies::live();
        dependencies.accountStore = accountStore;
        dependencies.credentialStore = std::make_shared<QZInMemorySecureValueStore>();
        return dependencies;
    };
    seams.isApplicationActive = [this] { return isActive; };
    return seams;
}

void HostHarness::signIn()
{
    backend.accounts().create({accountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"),
                               QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QString()},
                              QStringLiteral("secret"));
    backend.accounts().addSession(accountNo, sessionToken);
    const ModAccountSession session{QStringLiteral("berthix"), accountNo,   sessionToken, QStringLiteral("EMAIL"),
                                    QStringLiteral("Ada"),     std::nullopt};
    accountStore->setValue(
        ModAccountSessionVault::itemKey,
        QJsonDocument(QJsonObject{{QStringLiteral("session"), session.toJson()}}).toJson(QJsonDocument::Compact));
}

} // namespace HostTesting
