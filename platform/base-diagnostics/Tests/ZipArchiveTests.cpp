/*
 * Tests zipArchive, which turns named byte arrays into a deflated zip under a size limit. The
 * output is checked by reading it back with unzipped, and refusals by the kind of
 * QZZipArchiveError thrown.
 */
#include <BaseDiagnostics/QZZipArchive.h>

#include "Unzipped.h"

#include <gtest/gtest.h>

namespace {

using DiagnosticsTesting::unzipped;

TEST(ZipArchiveTest, EntriesComeBackAsWritten)
{
    // One line repeated a thousand times deflates well, so the archive must come out smaller than
    // the raw log.
    const QByteArray log = QByteArray("2026-12-12 event\n").repeated(1000);
    // A non-ASCII name and a zero-length entry check that UTF-8 names and empty contents
    // round-trip.
    const QByteArray bytes = zipArchive({{QStringLiteral("logs/app.log"), log},
                                         {QString::fromUtf8("état.json"), "{}"},
                                         {QStringLiteral("empty.txt"), QByteArray()}},
                                        5 * 1024 * 1024);
    EXPECT_LT(bytes.size(), log.size()); // deflated
    const std::map<std::string, QByteArray> expected{
        {"logs/app.log", log}, {"état.json", "{}"}, {"empty.txt", QByteArray()}};
    EXPECT_EQ(unzipped(bytes), expected);
}

TEST(ZipArchiveTest, RefusesArchivesPastTheLimitAndUnsafeNames)
{
    // The test expects 64 KiB of these computed bytes not to fit in 1024 bytes, so the error kind
    // must be tooLarge.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (qsizetype index = 0; index < noise.size(); ++index)
        noise[index] = char((index * 7919 + index / 13) % 251);
    try {
        zipArchive({{QStringLiteral("noise.bin"), noise}}, 1024);
        ADD_FAILURE() << "accepted";
    } catch (const QZZipArchiveError &error) {
        EXPECT_EQ(error.kind(), QZZipArchiveError::Kind::tooLarge);
    }
    // Empty, absolute, parent-escaping, doubled-slash and backslash names each throw
    // invalidEntryName. The one-byte contents keep size from being the reason.
    for (const char *name : {"", "/etc/passwd", "../outside", "logs/../../x", "a//b", "a\\b"}) {
        try {
            zipArchive({{QString::fromLatin1(name), "x"}}, 1024);
            ADD_FAILURE() << "accepted " << name;
        } catch (const QZZipArchiveError &error) {
            EXPECT_EQ(error.kind(), QZZipArchiveError::Kind::invalidEntryName) << name;
        }
    }
}

} // namespace
