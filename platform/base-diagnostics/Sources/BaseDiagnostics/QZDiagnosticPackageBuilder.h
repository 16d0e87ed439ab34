#pragma once

#include <BaseDiagnostics/QZDiagnosticPackage.h>
#include <BaseLogging/QZDiagnosticLogStore.h>

#include <QJsonObject>
#include <QStringList>

// What a package must not tell about the person: their home folders (shown as "~") and user names (shown as
// "<user>"), wherever they appear in the logs or the summary.
struct QZDiagnosticRedaction
{
    QStringList homeFolders;
    QStringList userNames;

    // This process's: the host root's home and user, and the machine's own.
    static QZDiagnosticRedaction current();
    QByteArray apply(QByteArray text) const;

    bool operator==(const QZDiagnosticRedaction &) const = default;
};

// Makes the zip file of a diagnostic package: "summary.json" and the logs under "logs/", redacted, within a byte
// size. When everything does not fit, the oldest lines are left out first.
class QZDiagnosticPackageBuilder
{
public:
    explicit QZDiagnosticPackageBuilder(qsizetype maximumByteSize);

    qsizetype maximumByteSize() const { return m_maximumByteSize; }

    // `logs` oldest first; `baseName` begins the file name, which ends in the creation time. Throws
    // QZZipArchiveError when not even the summary fits.
    QZDiagnosticPackage build(const QList<QZDiagnosticLogFile> &logs, const QJsonObject &summary,
                              const QZDiagnosticRedaction &redaction, const QString &baseName, QZDate created) const;

private:
    qsizetype m_maximumByteSize;
};
