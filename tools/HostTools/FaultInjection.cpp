#include "FaultInjection.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace HostTools {

namespace {

QString faultFile(const QString &directory, const QString &scope, const QString &aspect)
{
    return directory + QLatin1Char('/') + scope + QLatin1Char('.') + aspect;
}

} // namespace

FaultInjection::FaultInjection(const QString &controlDirectory, QStringList scopes)
    : m_controlDirectory(controlDirectory)
    , m_scopes(std::move(scopes))
{
}

std::optional<QByteArray> FaultInjection::aspect(const QString &name) const
{
    // A file counts as present even when it is empty; only a file that cannot be opened moves the
    // search on to the next scope.
    for (const QString &scope : m_scopes) {
        QFile file(faultFile(m_controlDirectory, scope, name));
        if (file.open(QIODevice::ReadOnly)) {
            return file.readAll();
        }
    }
    return std::nullopt;
}

// A counted failure is decremented under a lock, so that two parallel calls never both take the last one. A used-up
// count of the verb leaves the program's own failure in force.
bool FaultInjection::consumeFailure() const
{
    for (const QString &scope : m_scopes) {
        const QString path = faultFile(m_controlDirectory, scope, QStringLiteral("fail"));
        // A raw descriptor is used so that flock holds the lock across both the read and the
        // rewrite; a missing file moves on to the next scope.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        ::flock(fd, LOCK_EX);
        QFile file;
        // The QFile wraps the locked descriptor without taking it over, which is why fd is closed
        // separately below.
        file.open(fd, QIODevice::ReadWrite);
        const QByteArray content = file.readAll().trimmed();
        bool counted = false;
        // Empty or non-numeric content means every call fails, and the file is left unchanged. A
        // number is rewritten one lower, floored at 0: "2" fails and becomes "1", and "0" passes
        // and stays "0".
        const int remaining = content.toInt(&counted);
        bool fails = true;
        if (counted) {
            fails = remaining > 0;
            file.resize(0);
            file.seek(0);
            file.write(QByteArray::number(std::max(remaining - 1, 0)));
            file.flush();
        }
        file.close();
        ::close(fd);
        if (fails) {
            return true;
        }
    }
    return false;
}

InjectedFault FaultInjection::take() const
{
    if (const std::optional<QByteArray> delay = aspect(QStringLiteral("delay"))) {
        // A non-numeric delay parses as 0 and is ignored.
        const double seconds = delay->trimmed().toDouble();
        if (seconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
    }
    if (aspect(QStringLiteral("never-start"))) {
        return {InjectedFault::Kind::neverStart, 1, {}, {}};
    }
    if (consumeFailure()) {
        bool numeric = false;
        // A missing, non-numeric or zero exit code becomes 1, so a failing call never reports
        // success.
        const int code = aspect(QStringLiteral("exit-code")).value_or(QByteArray("1")).trimmed().toInt(&numeric);
        return {InjectedFault::Kind::fail,
                numeric && code != 0 ? code : 1,
                {},
                aspect(QStringLiteral("stderr")).value_or(QByteArray())};
    }
    if (const std::optional<QByteArray> answer = aspect(QStringLiteral("stdout"))) {
        return {InjectedFault::Kind::answer, 0, *answer, {}};
    }
    return {};
}

void FaultInjection::inject(const QString &controlDirectory, const QString &scope, const QString &aspect,
                            const QByteArray &content)
{
    QDir().mkpath(controlDirectory);
    QSaveFile file(faultFile(controlDirectory, scope, aspect));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
        file.commit();
    }
}

} // namespace HostTools
