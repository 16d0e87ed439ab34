/*
 * Makes the kind of item a HostileFile names at `relative` inside the temporary folder, creating
 * parent folders first, and returns its path. Each system call is checked with a non-fatal
 * expectation, so a failed creation is reported but the path still comes back.
 */
#include "HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace BerthixTesting {

QString createHostileFile(const TemporaryDirectory &temp, const QString &relative, HostileFile kind)
{
    const QString path = temp.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case HostileFile::linkToZeroDevice:
        EXPECT_EQ(::symlink("/dev/zero", name.constData()), 0);
        break;
    case HostileFile::namedPipe:
        EXPECT_EQ(::mkfifo(name.constData(), 0600), 0);
        break;
    case HostileFile::linkToNamedPipe: {
        // The pipe sits beside the link, its name with ".pipe" added.
        const QByteArray pipe = name + ".pipe";
        EXPECT_EQ(::mkfifo(pipe.constData(), 0600), 0);
        EXPECT_EQ(::symlink(pipe.constData(), name.constData()), 0);
        break;
    }
    case HostileFile::oversized: {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length to 1 << 30 = 1073741824 bytes without writing any.
        EXPECT_TRUE(file.resize(qint64(1) << 30));
        break;
    }
    }
    return path;
}

} // namespace BerthixTesting
