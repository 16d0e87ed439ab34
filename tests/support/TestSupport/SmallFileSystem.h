#pragma once

#include <QString>
#include <QTemporaryDir>

namespace BerthixTesting {

// A file system of its own, a few kilobytes large, mounted on a temporary folder for as long as the object lives,
// so that a test can fill it and see what a full disk does. Mounting needs the privileges that CI runs with; where
// they are missing, isMounted() is false and the test skips.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(qint64 bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

    // Writes a filler file until the file system has no room left.
    void fill() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace BerthixTesting
