#pragma once

#include <BerthixApp/Host/BerthixApplicationHost.h>

#include <BackendStandIn/TemporaryBackend.h>
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <ModAccount/ModAccountEmailLoginProvider.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <utility>

class QFileDialog;
class QZCrashCaptureRuntime;

namespace HostTesting {

inline const QString accountNo = QStringLiteral("1001");
inline const QString email = QStringLiteral("ada@example.com");
inline const QString password = QStringLiteral("Secret_1");
// A token no one could mistake for anything else, searched for wherever it must not be.
inline const QString sessionToken = QStringLiteral("tok-7c1d4e9a-never-written-down");

// Crash capture may be installed once per process: one for the whole test program, in a folder of its own.
std::shared_ptr<QZCrashCaptureRuntime> crashRuntime();

// The Export Diagnostics save panel while it is shown; none otherwise.
QFileDialog *savePanel();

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
    // Declared before the host, so this runs after it: lets the tasks the host cancelled end.
    ~HostHarness();

    BerthixApplicationHost::Seams seams();
    // The application as the program assembles it: the backend's root seeded with the stand-in programs and an empty
    // Dock, the real lifecycle started over it and the e-mail sign-in on the support window's pages.
    BerthixApplicationHost::Seams liveSeams();
    // Ends the processes of the backend's root once the host is gone: again after the lanes' last jobs have ended,
    // since a job the host's stop cancelled may still start one (a Dock restart among them).
    void endRootProcesses();
    // Makes the account at the stand-in and keeps its session in the store, as a sign-in would have.
    void signIn();
    // Makes the account at the stand-in; the sign-in pages answer with its address and password.
    void prepareSignInByPassword();

    BackendStandIn::TemporaryBackend backend;
    std::shared_ptr<QZInMemorySecureValueStore> accountStore = std::make_shared<QZInMemorySecureValueStore>();
    QList<Alert> alerts;
    // The notes of outcomes the user asked for: title and message.
    QList<std::pair<QString, QString>> notices;
    // What the lifecycle's start does; nothing, by default.
    std::function<void()> onLifecycleStart = [] {};
    QByteArray informationPropertyList;
    bool isActive = true;
    // What happened, as the runtimes report it: the account runtime when it builds its login, the lifecycle when it
    // is started.
    QStringList steps;
    // Called at each step with its name, while the host is in the middle of starting.
    std::function<void(const QString &step)> onStep = [](const QString &) {};
    // What the user does on each sign-in page; by default the address and password of the account made above.
    std::function<ModAccountEmailPromptResult(const ModAccountEmailPromptState &)> answerPage;

private:
    void record(const QString &step);
    ModAccountEmailLoginProvider::Prompt prompt();
};

} // namespace HostTesting
