/*
 * Tests drive the log store only through its public calls: each event is written as one line,
 * files are pruned by age and by size, recentFiles reads only regular files within a byte budget,
 * and a folder that cannot be made throws. The fixture builds each store on a temporary folder
 * with a clock that returns `now`. It reads everything back through recentFiles over the last
 * hour, so only files just written count.
 */
#include <BaseLogging/QZDiagnosticLogStore.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <TestSupport/HostileFiles.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// More than any log folder of these tests holds.
constexpr qint64 wholeFolder = 1 << 30;

// Every test event carries this same time, so each written line begins with the same timestamp
// text that the first test spells out.
const QZDate start = BaseTime::fromQDateTime(QDateTime(QDate(2026, 12, 12), QTime(22, 45), Qt::UTC));

// Level, category and operation are fixed, so expected lines differ only in the name and the
// fields.
QZDiagnosticEvent event(const QString &name, QZDiagnosticFields fields = {})
{
    return {QZDiagnosticLevel::failure, QStringLiteral("mod.feedback"), name, QStringLiteral("A1"), fields, start};
}

class DiagnosticLogStoreTest : public ::testing::Test
{
protected:
    // Retention is fixed at 72h, which the aging test counts against; only the size cap varies
    // between tests.
    QZDiagnosticLogStore store(qint64 sizeCap = 20 * 1024 * 1024)
    {
        return QZDiagnosticLogStore({directory.path(), 72h, sizeCap}, [this] { return now; });
    }
    // `wholeFolder` exceeds any folder here, so no file is cut and the read-back holds every line
    // of the last hour.
    QByteArray everything(const QZDiagnosticLogStore &logs) const
    {
        QByteArray all;
        for (const QZDiagnosticLogFile &file : logs.recentFiles(1h, wholeFolder))
            all += file.contents;
        return all;
    }

    QTemporaryDir directory;
    // The store's clock agrees with the files' times.
    QZDate now = BaseTime::now();
};

} // namespace

TEST_F(DiagnosticLogStoreTest, EachEventIsOneLineReadBackInOrder)
{
    QZDiagnosticLogStore logs = store();
    // The newline inside the text field must come back escaped as a backslash and "n", or this one
    // event would span two lines.
    logs.receive(event(QStringLiteral("create.failed"),
                       {{QStringLiteral("failure"), QZDiagnosticFieldValue::text(QStringLiteral("two\nlines"))},
                        {QStringLiteral("size"), QZDiagnosticFieldValue::integer(3)}}));
    logs.receive(event(QStringLiteral("create.started")));
    EXPECT_EQ(everything(logs), QByteArray("2026-12-12T22:45:00.000Z failure mod.feedback create.failed operation=A1 "
                                           "failure=two\\nlines size=3\n"
                                           "2026-12-12T22:45:00.000Z failure mod.feedback create.started "
                                           "operation=A1\n"));
}

TEST_F(DiagnosticLogStoreTest, OldFilesGoPastTheRetentionAndTheOldestPastTheSizeCap)
{
    {
        // A 400-byte cap starts a new file every 100 bytes, so 40 events spread over several files
        // and the earliest are pruned.
        QZDiagnosticLogStore logs = store(400);
        for (int index = 0; index < 40; ++index)
            logs.receive(event(QStringLiteral("event.%1").arg(index, 2, 10, QLatin1Char('0'))));
        const QByteArray kept = everything(logs);
        EXPECT_FALSE(kept.contains("event.00"));
        EXPECT_TRUE(kept.contains("event.39"));
        qint64 total = 0;
        for (const QFileInfo &file : QDir(directory.path()).entryInfoList(QDir::Files))
            total += file.size();
        // The file being written may still grow by up to a quarter of the cap, 100 bytes, past the
        // 400 allowed.
        EXPECT_LE(total, 400 + 100) << "within the cap, but for the file being written";
    }

    // Sorted by name, the first file counts as the oldest. It is aged past the 72h retention, and
    // the second is aged two hours back, inside it.
    const QFileInfoList files = QDir(directory.path()).entryInfoList(QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 2);
    QFile aged(files.first().filePath());
    ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(aged.setFileTime(BaseTime::toQDateTime(now - 73h), QFileDevice::FileModificationTime));
    aged.close();
    QFile lastHours(files.at(1).filePath());
    ASSERT_TRUE(lastHours.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lastHours.setFileTime(BaseTime::toQDateTime(now - 2h), QFileDevice::FileModificationTime));
    lastHours.close();

    // Making a store again is what prunes here: the 73h-old file is gone, and the 2h-old one stays
    // but is outside a 1h interval and inside a 3h one.
    QZDiagnosticLogStore reopened = store(400);
    EXPECT_FALSE(QFile::exists(files.first().filePath())) << "past the three days kept";
    EXPECT_TRUE(QFile::exists(files.at(1).filePath()));
    EXPECT_EQ(reopened.recentFiles(1h, wholeFolder).size(), files.size() - 2)
        << "written before the interval asked for";
    EXPECT_EQ(reopened.recentFiles(3h, wholeFolder).size(), files.size() - 1);
}

// Links and hostile files are named like the store's own files, so only their kind can keep them
// out; the 1000-byte budget forces the oldest lines out.
TEST_F(DiagnosticLogStoreTest, OnlyRegularFilesAreReadNeverThroughALinkAndNoMoreThanAskedFor)
{
    BerthixTesting::TemporaryDirectory temp;
    QZDiagnosticLogStore logs({temp.path(), 72h, 20 * 1024 * 1024}, [this] { return now; });
    for (int index = 0; index < 100; ++index)
        logs.receive(event(QStringLiteral("event.%1").arg(index, 2, 10, QLatin1Char('0'))));
    // Names that sort after the store's own, so they count as the newest files.
    const QString privateFile = temp.createFile(QStringLiteral("elsewhere/private.txt"), "the user's secret\n");
    ASSERT_TRUE(QFile::link(privateFile, temp.filePath(QStringLiteral("diagnostics-linked.log"))));
    for (const BerthixTesting::HostileFileCase &hostile : BerthixTesting::allHostileFiles)
        BerthixTesting::createHostileFile(temp, QStringLiteral("diagnostics-%1.log").arg(QLatin1String(hostile.name)),
                                          hostile.kind);

    constexpr qint64 budget = 1000;
    const QList<QZDiagnosticLogFile> read = logs.recentFiles(1h, budget);
    QByteArray all;
    for (const QZDiagnosticLogFile &file : read) {
        SCOPED_TRACE(file.name.toStdString());
        // Only the store's own files, which begin "diagnostics-2", and the one hostile case that
        // is a large regular file may appear among the files read.
        EXPECT_TRUE(file.name.startsWith(QStringLiteral("diagnostics-2")) || file.name == u"diagnostics-1 GiB file.log")
            << "a link or a pipe was read";
        all += file.contents;
    }
    EXPECT_LE(all.size(), budget);
    EXPECT_FALSE(all.contains("secret"));
    EXPECT_TRUE(all.contains("event.99")) << "the newest lines are kept";
    EXPECT_FALSE(all.contains("event.00"));
    // A file cut to fit the budget must start at a line boundary, so what is read begins with a
    // timestamp.
    EXPECT_TRUE(all.startsWith("2026-12-12T22:45")) << "a cut file begins at a line";
}

TEST_F(DiagnosticLogStoreTest, AFolderThatCannotBeMadeIsAnError)
{
    // A plain file sits where the store needs a parent folder, so the store cannot make its folder
    // there.
    QFile blocker(directory.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_THROW(QZDiagnosticLogStore({directory.filePath(QStringLiteral("file/logs")), 72h, 1024}),
                 QZDiagnosticLogStoreError);
}
