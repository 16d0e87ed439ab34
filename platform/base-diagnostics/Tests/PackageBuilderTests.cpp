/*
 * Tests the diagnostic package builder end to end, reading each archive back through the shared
 * unzipped helper. A redaction rewrites home folders and user names in the logs. The builder zips
 * a JSON summary plus each log under "logs/", names the archive from the product and the creation
 * moment, and maps log names the archive cannot hold to underscores. Logs that do not fit the size
 * limit lose their oldest lines first, and a limit too small for anything throws
 * QZZipArchiveError.
 */
#include <BaseDiagnostics/QZDiagnosticPackageBuilder.h>
#include <BaseDiagnostics/QZZipArchive.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>

#include "Unzipped.h"

#include <gtest/gtest.h>

namespace {

using DiagnosticsTesting::unzipped;

// A fixed moment in UTC keeps the archive's file name predictable; the packaging test expects it
// as date and time digits after the product name.
const QZDate created = BaseTime::fromQDateTime(QDateTime(QDate(2026, 12, 12), QTime(22, 45, 7), Qt::UTC));

// Two pairs, home folders and then user names, each with a second spelling; the rows below show
// that both spellings of each collapse to the same placeholder.
const QZDiagnosticRedaction redaction{
    {QStringLiteral("/home/ada"), QStringLiteral("/home/ada/.local/share/berthix/host/Users/ada")},
    {QStringLiteral("ada"), QStringLiteral("lovelace")}};

// The host user folder is replaced whole by "~", not as the home prefix plus a tail. Names match
// only as whole words and home folders only at a path boundary, so longer words and a sibling home
// folder pass unchanged.
TEST(DiagnosticRedactionTest, HomeFoldersAndUserNamesLeaveNoTrace)
{
    struct Row
    {
        const char *text;
        const char *redacted;
    };
    const Row rows[] = {
        {"icon /home/ada/.local/share/berthix/host/Users/ada/Library/x.icns", "icon ~/Library/x.icns"},
        {"config /home/ada/.config/berthix", "config ~/.config/berthix"},
        {"user=ada opened", "user=<user> opened"},
        {"lovelace's Dock", "<user>'s Dock"},
        {"adamant canada ada-like", "adamant canada ada-like"},
        {"/home/adam stays", "/home/adam stays"},
    };
    for (const Row &row : rows) {
        // Tags each failure with its input row, since every row fails at the same source line.
        SCOPED_TRACE(row.text);
        EXPECT_EQ(redaction.apply(row.text), QByteArray(row.redacted));
    }
}

// A 5 MiB limit means nothing is trimmed, so each log entry holds exactly its redacted input.
// Three entries means the summary plus one per log and nothing more.
TEST(DiagnosticPackageBuilderTest, AZipOfTheSummaryAndTheRedactedLogs)
{
    const QZDiagnosticPackage package = QZDiagnosticPackageBuilder(5 * 1024 * 1024)
                                            .build({{QStringLiteral("diagnostics-1.log"), "first /home/ada/file\n"},
                                                    {QStringLiteral("diagnostics-2.log"), "second\n"}},
                                                   QJsonObject{{QStringLiteral("product"), QStringLiteral("Berthix")}},
                                                   redaction, QStringLiteral("Berthix"), created);
    EXPECT_EQ(package.fileName, QStringLiteral("Berthix-diagnostics-20261212-224507.zip"));
    EXPECT_EQ(package.contentType, QStringLiteral("application/zip"));
    const std::map<std::string, QByteArray> entries = unzipped(package.data);
    // ASSERT stops the test before at() looks up entries that may be absent.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at("logs/diagnostics-1.log"), QByteArray("first ~/file\n"));
    EXPECT_EQ(entries.at("logs/diagnostics-2.log"), QByteArray("second\n"));
    EXPECT_EQ(QJsonDocument::fromJson(entries.at("summary.json")).object().value(QStringLiteral("product")),
              QStringLiteral("Berthix"));
}

// The first two names differ only in '_' against '\\'. The backslash maps to '_', so both land on
// one entry and the one given later wins. The count of three shows the collision left one log
// entry, not two.
TEST(DiagnosticPackageBuilderTest, LogNamesTheArchiveCannotTakeAreMappedNotFatal)
{
    const QZDiagnosticPackage package = QZDiagnosticPackageBuilder(5 * 1024 * 1024)
                                            .build({{QStringLiteral("diagnostics-a_b.log"), "older\n"},
                                                    {QStringLiteral("diagnostics-a\\b.log"), "newer\n"},
                                                    {QStringLiteral("diagnostics-2.log"), "plain\n"}},
                                                   {}, {}, QStringLiteral("Berthix"), created);
    const std::map<std::string, QByteArray> entries = unzipped(package.data);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at("logs/diagnostics-a_b.log"), QByteArray("newer\n")) << "of two names that agree, the newer";
    EXPECT_EQ(entries.at("logs/diagnostics-2.log"), QByteArray("plain\n"));

    // A control character in a name failed the whole package, the user's export and feedback's alike.
    const std::pair<QString, std::string> controlled[] = {
        {QStringLiteral("diagnostics-\u0001.log"), "logs/diagnostics-_.log"},
        {QStringLiteral("diagnostics-\n\t.log"), "logs/diagnostics-__.log"},
        {QStringLiteral("diagnostics-\u007f\u009b.log"), "logs/diagnostics-__.log"},
        {QStringLiteral("diagnostics-\r.log"), "logs/diagnostics-_.log"},
    };
    // Each control character, DEL and the C1 character U+009B included, becomes one underscore, so
    // "\n\t" gives two.
    for (const auto &[name, entryName] : controlled) {
        SCOPED_TRACE(entryName);
        const QZDiagnosticPackage mapped =
            QZDiagnosticPackageBuilder(5 * 1024 * 1024)
                .build({{name, "line\n"}, {QStringLiteral("diagnostics-2.log"), "plain\n"}}, {}, {},
                       QStringLiteral("Berthix"), created);
        const std::map<std::string, QByteArray> mappedEntries = unzipped(mapped.data);
        // Three entries: the mapped log, the plain log and the summary.
        ASSERT_EQ(mappedEntries.size(), 3u);
        EXPECT_EQ(mappedEntries.at(entryName), QByteArray("line\n"));
    }
}

// Four logs of 256 lines, each line a counter plus a random hexadecimal word written three times,
// add up to roughly 60 KiB. That forces trimming under an 8 KiB archive limit.
TEST(DiagnosticPackageBuilderTest, LogsBeyondTheSizeKeepTheirNewestWholeLines)
{
    // Random hexadecimal deflates to about half, so 64 KiB of lines cannot fit 8 KiB.
    QRandomGenerator random(7);
    QList<QZDiagnosticLogFile> logs;
    for (int file = 0; file < 4; ++file) {
        QByteArray contents;
        for (int line = 0; line < 256; ++line)
            contents += QByteArray::number(file * 1000 + line) + ' '
                        + QByteArray::number(random.generate64(), 16).repeated(3) + '\n';
        logs.append({QStringLiteral("diagnostics-%1.log").arg(file), contents});
    }
    const qsizetype limit = 8 * 1024;
    const QZDiagnosticPackage package =
        QZDiagnosticPackageBuilder(limit).build(logs, {}, {}, QStringLiteral("Berthix"), created);
    EXPECT_LE(package.data.size(), limit);
    const std::map<std::string, QByteArray> entries = unzipped(package.data);
    // at() throws if the newest log's entry is missing, which fails the test.
    const QByteArray newest = entries.at("logs/diagnostics-3.log");
    EXPECT_TRUE(newest.endsWith(logs.last().contents.last(60))) << "the last line is kept";
    EXPECT_TRUE(logs.last().contents.endsWith(newest)) << "what is kept is the end";
    // Either the whole log survives, or a newline precedes the kept part in the original, so the
    // cut falls at a line start.
    EXPECT_TRUE(newest == logs.last().contents || logs.last().contents.contains(QByteArray(QByteArray("\n") + newest)))
        << "cut at a line start";
    EXPECT_TRUE(entries.count("summary.json"));
    // The oldest log is absent or empty: trimming takes the earliest content across logs before
    // touching later files.
    EXPECT_FALSE(entries.count("logs/diagnostics-0.log") && !entries.at("logs/diagnostics-0.log").isEmpty())
        << "the oldest lines go first";

    // Ten bytes cannot hold even the summary, so build throws instead of returning a package.
    EXPECT_THROW(QZDiagnosticPackageBuilder(10).build(logs, {}, {}, QStringLiteral("Berthix"), created),
                 QZZipArchiveError);
}

} // namespace
