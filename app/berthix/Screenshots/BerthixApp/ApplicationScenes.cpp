// The whole application as a user sees it once signed in: the host started in this process over a demo host root and
// a stand-in backend holding the account, the main window pictured when its identity bar shows the account.

#include <BackendStandIn/TemporaryBackend.h>
#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <BerthixApp/Host/BerthixApplicationHost.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>
#include <HostRoots/HostRootGenerator.h>
#include <ModAccount/ModAccountSessionVault.h>
#include <ModUser/ModUserIdentityPresentation.h>
#include <TestSupport/CatalogScanLog.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QString accountNo = QStringLiteral("1001");
const QString nickname = QStringLiteral("Ada Lovelace");

// One demo root with its backend for every picture the program takes; the stand-in processes it starts are ended
// with it.
struct DemoApplicationRoot
{
    DemoApplicationRoot()
    {
        HostRoots::HostRootGenerator(HostPaths(backend.paths().root(), HostPaths::currentUserName())).createDemo();
        backend.accounts().create({accountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"),
                                   QStringLiteral("ada@example.com"), nickname, QString()},
                                  QStringLiteral("Secret_1"));
    }
    ~DemoApplicationRoot() { HostRoots::stopRootProcesses(backend.paths()); }

    BackendStandIn::TemporaryBackend backend;
    QTemporaryDir crashReports;
    std::shared_ptr<QZCrashCaptureRuntime> crashRuntime = QZCrashCaptureRuntime::install(crashReports.path());
};

DemoApplicationRoot &demoRoot()
{
    static DemoApplicationRoot root;
    return root;
}

// A session the stand-in knows, kept where the account client looks for it at start.
std::shared_ptr<QZInMemorySecureValueStore> signedInStore(DemoApplicationRoot &root)
{
    const QString token = QStringLiteral("scene-session-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    root.backend.accounts().addSession(accountNo, token);
    const ModAccountSession session{QStringLiteral("berthix"), accountNo, token,
                                    QStringLiteral("EMAIL"),   nickname,  std::nullopt};
    auto store = std::make_shared<QZInMemorySecureValueStore>();
    store->setValue(
        ModAccountSessionVault::itemKey,
        QJsonDocument(QJsonObject{{QStringLiteral("session"), session.toJson()}}).toJson(QJsonDocument::Compact));
    return store;
}

// What the identity bar says under a signed-in account.
QString signedInStatus()
{
    ModAccountState state;
    state.status = ModAccountStatus::ready;
    state.session = ModAccountSession{QStringLiteral("berthix"), accountNo, QString(),
                                      QStringLiteral("EMAIL"),   nickname,  std::nullopt};
    return ModUserIdentityPresentation::resolve(QStringLiteral("Berthix"), state, true).status;
}

// Turns the event loop until `done` holds; a fail-safe ends a start that hangs. The start's stand-in processes post
// nothing here, so a tick wakes the loop to look again; between looks it sleeps and leaves them the processor.
bool turnUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(std::chrono::minutes(2));
    QTimer tick;
    tick.start(std::chrono::milliseconds(20));
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

std::unique_ptr<QWidget> signedInMainWindow()
{
    DemoApplicationRoot &root = demoRoot();
    const QByteArray previousRoot = qgetenv("BERTHIX_HOST_ROOT");
    qputenv("BERTHIX_HOST_ROOT", root.backend.paths().root().toUtf8());

    BerthixApplicationHost::Seams seams = BerthixApplicationHost::Seams::live();
    seams.environment = [&root] { return root.backend.environment(); };
    const std::shared_ptr<QZInMemorySecureValueStore> store = signedInStore(root);
    seams.accountDependencies = [store] {
        ModAccountRuntime::Dependencies dependencies = ModAccountRuntime::Dependencies::live();
        dependencies.accountStore = store;
        dependencies.credentialStore = std::make_shared<QZInMemorySecureValueStore>();
        return dependencies;
    };
    const QString stateDirectory = root.backend.environment().stateDirectory();
    const qsizetype scansBefore = TestSupport::completedCatalogScans(stateDirectory);
    auto host = std::make_unique<BerthixApplicationHost>(root.crashRuntime, seams);
    QCoro::Task<void> starting = host->bootstrap({});
    const bool shown = turnUntil([&] {
        BerthixLifecycle *lifecycle = host->lifecycle();
        return lifecycle && lifecycle->mainWindow() && lifecycle->mainWindow()->isVisible() && lifecycle->identity()
               && lifecycle->identity()->status == signedInStatus()
               && TestSupport::completedCatalogScans(stateDirectory) > scansBefore;
    });
    auto picture = std::make_unique<QLabel>();
    if (shown) {
        QWidget *window = host->lifecycle()->mainWindow();
        // The scanned applications reach the window through one more derivation of its state.
        const QDeadlineTimer settled(std::chrono::milliseconds(500));
        turnUntil([&settled] { return settled.hasExpired(); });
        const QPixmap grabbed = window->grab();
        picture->setPixmap(grabbed);
        // The picture keeps the window's size: a top-level widget is otherwise kept within a share of the screen.
        picture->setFixedSize(grabbed.deviceIndependentSize().toSize());
    } else {
        picture->setText(QStringLiteral("The application did not show its main window signed in."));
    }
    picture->adjustSize();

    QCoro::Task<void> stopping = host->stop();
    turnUntil([&stopping] { return stopping.isReady(); });
    host->releaseDiagnostics();
    host.reset();
    qputenv("BERTHIX_HOST_ROOT", previousRoot);
    return picture;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("application-main-window-signed-in"), signedInMainWindow},
}};

} // namespace
