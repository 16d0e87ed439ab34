#include "RealWorldFixtures.h"

#include <QDir>

namespace BerthixTesting {

QString realWorldFixtures(const QString &kind)
{
    // Compiled in rather than passed through the environment, so a test started by hand finds the samples too.
    const QString root = QStringLiteral(BERTHIX_REAL_WORLD_FIXTURES);
    return kind.isEmpty() ? root : QDir(root).filePath(kind);
}

} // namespace BerthixTesting
