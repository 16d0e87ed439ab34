#include <HostPlatform/AtomicFile.h>

#include <TestSupport/TemporaryDirectory.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using HostPlatform::AtomicFileError;
using HostPlatform::writeFileAtomically;

class AtomicFile : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    QByteArray contents(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporaryBehind)
{
    const QString path = temp.createFile(QStringLiteral("journal.plist"), QByteArray(4096, 'o'));
    writeFileAtomically(path, "new");
    EXPECT_EQ(contents(path), QByteArray("new"));
    writeFileAtomically(temp.filePath(QStringLiteral("fresh.plist")), QByteArray());
    EXPECT_EQ(contents(temp.filePath(QStringLiteral("fresh.plist"))), QByteArray());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("fresh.plist"), QStringLiteral("journal.plist")}));
}

TEST_F(AtomicFile, FolderInTheWayIsAnErrorAndStaysAsItWas)
{
    temp.createFile(QStringLiteral("state.plist/inside"), "kept");
    EXPECT_THROW(writeFileAtomically(temp.filePath(QStringLiteral("state.plist")), "new"), AtomicFileError);
    EXPECT_EQ(contents(temp.filePath(QStringLiteral("state.plist/inside"))), QByteArray("kept"));
}

TEST_F(AtomicFile, MissingFolderIsAnError)
{
    EXPECT_THROW(writeFileAtomically(temp.filePath(QStringLiteral("no/such/folder/file")), "x"), AtomicFileError);
}

} // namespace
