#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

namespace TestSupport {

// How many catalog scans the program has logged in its state folder so far: a program watched from outside has
// finished a scan once this grows.
inline qsizetype completedCatalogScans(const QString &stateDirectory)
{
    qsizetype count = 0;
    QDirIterator logs(stateDirectory + QStringLiteral("/Diagnostics/Logs"), {QStringLiteral("*.log")}, QDir::Files);
    while (logs.hasNext()) {
        QFile log(logs.next());
        if (log.open(QIODevice::ReadOnly))
            count += log.readAll().count("berthix.catalog scan.completed");
    }
    return count;
}

} // namespace TestSupport
