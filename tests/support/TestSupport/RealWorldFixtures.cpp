#include "RealWorldFixtures.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace BerthixTesting {

QString realWorldFixtures(const QString &kind)
{
    // Compiled in rather than passed through the environment, so a test started by hand finds the samples too.
    const QString root = QStringLiteral(BERTHIX_REAL_WORLD_FIXTURES);
    const QString folder = kind.isEmpty() ? root : QDir(root).filePath(kind);
    if (qgetenv("CI") == "true" && !QFileInfo(folder).isDir())
        ADD_FAILURE() << "CI runs with the real-world samples, but " << folder.toStdString() << " is missing";
    return folder;
}

} // namespace BerthixTesting
