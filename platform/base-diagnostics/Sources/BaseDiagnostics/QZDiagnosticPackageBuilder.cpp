#include "QZDiagnosticPackageBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <BaseDiagnostics/QZZipArchive.h>
#include <HostPaths/HostPaths.h>

#include <algorithm>

namespace {

// A log file's name is whatever was put in the folder; one the archive cannot take must not fail the package. A
// backslash reads as a folder separator to some unzip tools, and libzip refuses a control character: each becomes "_".
QString logEntryName(const QString &fileName)
{
    QString name = fileName;
    for (QChar &character : name) {
        if (character == QLatin1Char('\\') || character.category() == QChar::Other_Control)
            character = QLatin1Char('_');
    }
    return QStringLiteral("logs/") + name;
}

// The newest `budget` bytes of the logs, cut at a line start where a file is cut. Of two logs whose entry names
// agree, only the newer is packed.
QList<QZZipEntry> newestLines(const QList<QZDiagnosticLogFile> &logs, qsizetype budget)
{
    QList<QZZipEntry> entries;
    QSet<QString> taken;
    for (auto log = logs.crbegin(); log != logs.crend() && budget > 0; ++log) {
        const QString name = logEntryName(log->name);
        if (taken.contains(name))
            continue;
        taken.insert(name);
        QByteArray contents = log->contents;
        if (contents.size() > budget) {
            contents = contents.last(budget);
            const qsizetype lineStart = contents.indexOf('\n');
            contents = lineStart < 0 ? QByteArray() : contents.sliced(lineStart + 1);
        }
        budget -= contents.size();
        entries.prepend({name, contents});
    }
    return entries;
}

} // namespace

QZDiagnosticRedaction QZDiagnosticRedaction::current()
{
    QZDiagnosticRedaction redaction;
    const HostPaths host = HostPaths::processDefault();
    redaction.homeFolders = {host.homeDirectory(), QDir::homePath()};
    redaction.userNames = {host.userName(), HostPaths::currentUserName()};
    return redaction;
}

QByteArray QZDiagnosticRedaction::apply(QByteArray text) const
{
    QString redacted = QString::fromUtf8(text);
    // Longer folders first, so a home inside another is not half replaced.
    QStringList folders = homeFolders;
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &folder : folders) {
        const QString cleaned = QDir::cleanPath(folder);
        // A folder whose name only begins like the home ("/home/adam" for "/home/ada") is someone else's.
        if (cleaned.size() > 1)
            redacted.replace(QRegularExpression(QRegularExpression::escape(cleaned) + QStringLiteral("(?![\\w.-])")),
                             QStringLiteral("~"));
    }
    for (const QString &name : userNames) {
        if (name.isEmpty())
            continue;
        const QRegularExpression word(QStringLiteral("(?<![\\w.-])") + QRegularExpression::escape(name)
                                      + QStringLiteral("(?![\\w-])"));
        redacted.replace(word, QStringLiteral("<user>"));
    }
    return redacted.toUtf8();
}

QZDiagnosticPackageBuilder::QZDiagnosticPackageBuilder(qsizetype maximumByteSize)
    : m_maximumByteSize(maximumByteSize)
{
}

QZDiagnosticPackage QZDiagnosticPackageBuilder::build(const QList<QZDiagnosticLogFile> &logs,
                                                      const QJsonObject &summary,
                                                      const QZDiagnosticRedaction &redaction, const QString &baseName,
                                                      QZDate created) const
{
    QList<QZDiagnosticLogFile> redactedLogs;
    qsizetype total = 0;
    for (const QZDiagnosticLogFile &log : logs) {
        redactedLogs.append({log.name, redaction.apply(log.contents)});
        total += redactedLogs.last().contents.size();
    }
    const QZZipEntry summaryEntry{QStringLiteral("summary.json"),
                                  redaction.apply(QJsonDocument(summary).toJson(QJsonDocument::Indented))};

    // Deflated text is far smaller than its lines, so the first try usually fits; each retry keeps half the lines.
    for (qsizetype budget = total;; budget /= 2) {
        QList<QZZipEntry> entries = newestLines(redactedLogs, budget);
        entries.prepend(summaryEntry);
        try {
            const QByteArray data = zipArchive(entries, m_maximumByteSize);
            const QString stamp = BaseTime::toQDateTime(created).toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            return {baseName + QStringLiteral("-diagnostics-") + stamp + QStringLiteral(".zip"),
                    QStringLiteral("application/zip"), data};
        } catch (const QZZipArchiveError &error) {
            if (error.kind() != QZZipArchiveError::Kind::tooLarge || budget == 0)
                throw;
        }
    }
}
