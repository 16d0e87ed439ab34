#include "StandInCall.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <unistd.h>

#include <HostTools/FaultInjection.h>

namespace HostTools {

namespace {

HostPaths findRoot(StandInPrograms::Location installedLocation)
{
    const QString user = HostPaths::currentUserName();
    const QString executable = HostPaths::resolvingSymlinks(QCoreApplication::applicationFilePath());
    // Every ancestor of the executable's folder is tried as a root, but the file system root
    // itself never is.
    for (QDir folder = QFileInfo(executable).dir(); !folder.isRoot(); folder.cdUp()) {
        const HostPaths candidate(folder.absolutePath(), user);
        // Calls the member the program was given, such as dockExecutable, on the candidate, and
        // takes the first folder where it names this executable.
        if ((candidate.*installedLocation)() == executable) {
            return candidate;
        }
    }
    return HostPaths::processDefault();
}

void writeAll(FILE *stream, const QByteArray &bytes)
{
    // The stream is flushed at once because the process may exit or hang right after writing.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

StandInCall::StandInCall(QString program, QStringList arguments, StandInPrograms::Location installedLocation)
    : m_program(std::move(program))
    , m_arguments(std::move(arguments))
    , m_paths(findRoot(installedLocation))
{
}

std::optional<int> StandInCall::begin(const QString &verb)
{
    logCall();

    QStringList scopes;
    // For the verb "export" of "defaults" the scopes are "defaults-export" then "defaults"; an
    // empty verb gives only the program scope.
    if (!verb.isEmpty()) {
        scopes.append(m_program + QLatin1Char('-') + verb);
    }
    scopes.append(m_program);
    const InjectedFault fault = FaultInjection(m_paths.controlDirectory(), scopes).take();
    switch (fault.kind) {
    case InjectedFault::Kind::none:
        return std::nullopt;
    case InjectedFault::Kind::answer:
        writeAll(stdout, fault.standardOutput);
        return 0;
    case InjectedFault::Kind::fail:
    // take gives never-start an exit status of 1 and no standard error output.
    case InjectedFault::Kind::neverStart:
        writeAll(stderr, fault.standardError);
        return fault.exitCode;
    }
    // Reached only if the kind holds a value outside the enumeration.
    return std::nullopt;
}

void StandInCall::logCall() const
{
    // One JSON object per line, appended whole and unbuffered, so that parallel calls never interleave within a line
    // and a call that an injected hang keeps until it is killed is on record before the hang.
    const QString logDirectory = m_paths.logDirectory();
    QDir().mkpath(logDirectory);
    QFile log(logDirectory + QLatin1Char('/') + m_program + QStringLiteral(".log"));
    // Logging is best effort: if the log cannot be opened, the call goes on unlogged.
    if (!log.open(QIODevice::Append | QIODevice::Unbuffered)) {
        return;
    }
    const QJsonObject entry{
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("pid"), static_cast<qint64>(::getpid())},
        {QStringLiteral("arguments"), QJsonArray::fromStringList(m_arguments)},
    };
    // Compact JSON keeps each entry on a single line.
    log.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
}

int StandInCall::fail(const QString &message, int status) const
{
    writeAll(stderr, (m_program + QStringLiteral(": ") + message + QLatin1Char('\n')).toUtf8());
    return status;
}

} // namespace HostTools
