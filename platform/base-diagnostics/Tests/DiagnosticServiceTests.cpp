/*
 * Drives the diagnostic service end to end against a temporary backend reached over an HTTP
 * client: a package is prepared from a log store in a temporary folder and uploaded under a
 * session. The fixture creates one account with one session and writes one failure event whose
 * path lies under the home folder, so every package has a line for redaction to change. Each test
 * builds its own service, choosing the session the upload will be asked for.
 */
#include <BackendStandIn/BackendFeedback.h>
#include <BackendStandIn/TemporaryBackend.h>
#include <BaseDiagnostics/QZDiagnosticService.h>
#include <BaseDiagnostics/QZZipArchive.h>
#include <BaseLogging/QZDiagnosticLogStore.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <PlatformAsync/ManualClock.h>
#include <TestSupport/RunTask.h>

#include <QTemporaryDir>

#include "Unzipped.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using BerthixTesting::runTask;
using DiagnosticsTesting::unzipped;

const QString accountNo = QStringLiteral("1001");
const QString token = QStringLiteral("session-token-4711");

QCoro::Task<std::optional<QZBackendSessionSnapshot>> sessionOf(std::optional<QZBackendSessionSnapshot> session)
{
    co_return session;
}

class DiagnosticServiceTest : public ::testing::Test
{
protected:
    DiagnosticServiceTest()
    {
        backend.accounts().create({accountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"),
                                   QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QString()},
                                  QStringLiteral("secret"));
        backend.accounts().addSession(accountNo, token);
        // The field's value lies under the home folder given to the redaction, so its logged line
        // must come out with ~ in its place.
        store->receive(
            {QZDiagnosticLevel::failure,
             QStringLiteral("berthix.icon"),
             QStringLiteral("apply.failed"),
             std::nullopt,
             {{QStringLiteral("path"), QZDiagnosticFieldValue::text(QStringLiteral("/home/ada/Dock.app"))}}});
    }

    QZDiagnosticService service(std::optional<QZBackendSessionSnapshot> session)
    {
        // A fixed redaction keeps the expected text independent of the machine's own home and
        // user; the limit of 5 * 1024 * 1024 = 5,242,880 bytes lets the whole log fit.
        return QZDiagnosticService(
            store, backend.environment(), std::make_shared<QZURLSessionHTTPClient>(clock),
            [session] { return sessionOf(session); }, QZDiagnosticPackageBuilder(5 * 1024 * 1024), {},
            QZDiagnosticRedaction{{QStringLiteral("/home/ada")}, {QStringLiteral("ada")}});
    }

    BackendStandIn::TemporaryBackend backend;
    QTemporaryDir logs;
    // Declared after logs because it reads logs.path() when initialised, and members are
    // initialised in declaration order.
    std::shared_ptr<QZDiagnosticLogStore> store =
        std::make_shared<QZDiagnosticLogStore>(QZDiagnosticLogConfiguration{logs.path(), 72h, 1024 * 1024});
    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
};

} // namespace

TEST_F(DiagnosticServiceTest, APackageOfTheRedactedLogsReachesTheBackendOfTheSignedInAccount)
{
    QZDiagnosticService diagnostics = service(QZBackendSessionSnapshot{accountNo, token});
    const QZDiagnosticPackage package = runTask(diagnostics.preparePackage());
    const QZDiagnosticUploadResult result = runTask(diagnostics.upload(package));

    EXPECT_EQ(result.status, QStringLiteral("uploaded"));
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.fileName, package.fileName);
    EXPECT_EQ(result.byteCount, package.data.size());
    // The result's upload id is the key under which the backend kept the package, along with the
    // account of the session that sent it.
    const std::optional<BackendStandIn::BackendDiagnosticPackage> stored =
        backend.server().feedback().package(result.uploadID);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accountNo, accountNo);
    EXPECT_EQ(stored->fileName, package.fileName);
    EXPECT_EQ(stored->data, package.data);

    QByteArray everything;
    // All entries are joined, so the checks hold whether a line lies in summary.json or in a file
    // under logs/.
    for (const auto &[name, data] : unzipped(stored->data))
        everything += data;
    // The event's line, with its path rewritten from the home folder to ~.
    EXPECT_TRUE(everything.contains("berthix.icon apply.failed path=~/Dock.app"));
    EXPECT_FALSE(everything.contains("/home/ada"));
    EXPECT_FALSE(everything.contains(token.toUtf8()));
}

TEST_F(DiagnosticServiceTest, RefusedUploadsAreFailedResults)
{
    struct Row
    {
        const char *name;
        std::optional<QZBackendSessionSnapshot> session;
        QByteArray fault;
        QString error;
    };
    // Without a session and with an unknown token the backend refuses with unauthorized; an
    // injected 503 status comes back as http_503.
    const Row rows[] = {
        {"signed out", std::nullopt, {}, QStringLiteral("unauthorized")},
        {"a stale session",
         QZBackendSessionSnapshot{accountNo, QStringLiteral("stale")},
         {},
         QStringLiteral("unauthorized")},
        {"a failing backend", QZBackendSessionSnapshot{accountNo, token}, "503", QStringLiteral("http_503")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared first so an injected fault from one row cannot carry into the next.
        backend.clearFaults();
        if (!row.fault.isEmpty())
            backend.injectFault(QStringLiteral("packages"), QStringLiteral("status"), row.fault);
        QZDiagnosticService diagnostics = service(row.session);
        // Each row prepares its own package, so the rows differ only in session and fault.
        const QZDiagnosticUploadResult result = runTask(diagnostics.upload(runTask(diagnostics.preparePackage())));
        EXPECT_EQ(result.status, QStringLiteral("failed"));
        EXPECT_EQ(result.error, row.error);
        EXPECT_EQ(result.uploadID, QString());
    }
}

TEST_F(DiagnosticServiceTest, APackageThatCannotBeMadeThrowsTheArchivesErrorAndIsLogged)
{
    // Not even the summary fits four bytes. The thread the package is made on must not hide the error behind one of
    // its own: the export catches the archive's error to tell the user, and let anything else end it silently.
    const auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    // A 4-byte limit and an empty redaction: the builder halves its line budget down to 0 and, as
    // even summary.json alone is too large, rethrows tooLarge.
    QZDiagnosticService diagnostics(store, backend.environment(), std::make_shared<QZURLSessionHTTPClient>(clock),
                                    [] { return sessionOf(std::nullopt); }, QZDiagnosticPackageBuilder(4),
                                    QZDiagnosticRecorder(sink), {});
    std::optional<QZZipArchiveError::Kind> kind;
    try {
        runTask(diagnostics.preparePackage());
    } catch (const QZZipArchiveError &error) {
        kind = error.kind();
    } catch (const std::exception &other) {
        ADD_FAILURE() << "threw " << typeid(other).name();
    }
    EXPECT_EQ(kind, QZZipArchiveError::Kind::tooLarge);
    // Exactly one package.failed event, recorded before the error is rethrown.
    EXPECT_EQ(sink->events(QStringLiteral("base.diagnostics"), QStringLiteral("package.failed")).size(), 1);
}

TEST(DiagnosticUploadEndpointTest, TakesOnlyPlainlyNamedZipFilesWithinItsSize)
{
    // Through the stand-in's own router, as the client would send them.
    BackendStandIn::TemporaryBackend backend;
    backend.accounts().create({accountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"),
                               QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QString()},
                              QStringLiteral("secret"));
    backend.accounts().addSession(accountNo, token);
    // The four bytes of the zip local file header signature followed by 100 filler bytes.
    const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray(100, 'z');
    struct Row
    {
        const char *name;
        QString fileName;
        QString contentType;
        QByteArray data;
        QString error;
    };
    // Only a plain name, the zip content type, zip bytes and a small enough size are taken: a path
    // or an empty name gives 400, another type 415, other bytes 400, and 6 MiB plus the 104 zip
    // bytes 413.
    const Row rows[] = {
        {"a zip file", QStringLiteral("a.zip"), QStringLiteral("application/zip"), zip, QString()},
        {"a path", QStringLiteral("../a.zip"), QStringLiteral("application/zip"), zip, QStringLiteral("http_400")},
        {"no name", QString(), QStringLiteral("application/zip"), zip, QStringLiteral("http_400")},
        {"another type", QStringLiteral("a.zip"), QStringLiteral("text/plain"), zip, QStringLiteral("http_415")},
        {"not a zip file", QStringLiteral("a.zip"), QStringLiteral("application/zip"), "plain",
         QStringLiteral("http_400")},
        {"too large", QStringLiteral("a.zip"), QStringLiteral("application/zip"),
         zip + QByteArray(6 * 1024 * 1024, 'z'), QStringLiteral("http_413")},
    };
    QTemporaryDir logs;
    QZDiagnosticService diagnostics(
        std::make_shared<QZDiagnosticLogStore>(QZDiagnosticLogConfiguration{logs.path(), 72h, 1024}),
        backend.environment(), std::make_shared<QZURLSessionHTTPClient>(std::make_shared<PlatformAsync::ManualClock>()),
        [] {
            return sessionOf(QZBackendSessionSnapshot{accountNo, token});
        },
        QZDiagnosticPackageBuilder(1024), {});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QZDiagnosticUploadResult result = runTask(diagnostics.upload({row.fileName, row.contentType, row.data}));
        EXPECT_EQ(result.error, row.error);
        // Rows with no expected error must be uploaded; every other row must be a failed result.
        EXPECT_EQ(result.status, row.error.isEmpty() ? QStringLiteral("uploaded") : QStringLiteral("failed"));
    }
}
