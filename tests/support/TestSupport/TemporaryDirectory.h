#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace BerthixTesting {

// A fresh directory per test, removed afterwards, with a helper that builds files on disk.
class TemporaryDirectory
{
public:
    TemporaryDirectory();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

    // Creates the file (and its parent folders) with the given bytes; sets its modification time when given.
    QString createFile(const QString &relative, const QByteArray &data = {}, const QDateTime &modified = {}) const;
    QString createDirectory(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// Fixture form for tests that only need the directory.
class TemporaryDirectoryTest : public ::testing::Test
{
protected:
    TemporaryDirectory temp;
};

} // namespace BerthixTesting
