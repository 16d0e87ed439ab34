/*
 * Turns fault files in a control directory into a BackendFault for a request's endpoint, and
 * inject writes those files. Each aspect (status, body, encoding, close, hold) is its own file,
 * named backend-<endpoint>.<aspect>, with backend.<aspect> applying to every endpoint. The files
 * are read again on each faultFor call, so a change takes effect on the next request.
 */
#include "BackendFaults.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace BackendStandIn {

namespace {

QString faultFile(const QString &directory, const QString &endpoint, const QString &aspect)
{
    const QString scope = endpoint.isEmpty() ? QStringLiteral("backend") : QStringLiteral("backend-") + endpoint;
    return directory + QLatin1Char('/') + scope + QLatin1Char('.') + aspect;
}

} // namespace

BackendFaults::BackendFaults(QString controlDirectory)
    : m_controlDirectory(std::move(controlDirectory))
{
}

std::optional<QByteArray> BackendFaults::aspect(const QString &endpoint, const QString &name) const
{
    // The endpoint's own file wins over the global one; with an empty endpoint, both passes look
    // at the global file.
    for (const QString &scope : {endpoint, QString()}) {
        QFile file(faultFile(m_controlDirectory, scope, name));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return std::nullopt;
}

BackendFault BackendFaults::faultFor(const QString &endpoint) const
{
    BackendFault fault;
    if (const std::optional<QByteArray> status = aspect(endpoint, QStringLiteral("status"))) {
        bool valid = false;
        const int value = status->trimmed().toInt(&valid);
        // Text that is not a number, or a number outside 100–599, is ignored rather than treated
        // as an error.
        if (valid && value >= 100 && value <= 599)
            fault.status = value;
    }
    fault.body = aspect(endpoint, QStringLiteral("body"));
    if (const std::optional<QByteArray> encoding = aspect(endpoint, QStringLiteral("encoding")))
        fault.contentEncoding = encoding->trimmed();
    // Only the presence of the close file matters, not its contents.
    fault.closeConnection = aspect(endpoint, QStringLiteral("close")).has_value();
    if (const std::optional<QByteArray> hold = aspect(endpoint, QStringLiteral("hold"))) {
        // Text that does not parse reads as 0, and the value is clamped to 0–30 seconds: "2.5"
        // holds 2500 ms and "90" holds 30000 ms.
        const double seconds = std::clamp(hold->trimmed().toDouble(), 0.0, double(longestHold.count()));
        fault.hold = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    }
    return fault;
}

void BackendFaults::inject(const QString &controlDirectory, const QString &endpoint, const QString &aspect,
                           const QByteArray &content)
{
    QDir().mkpath(controlDirectory);
    // QSaveFile writes the content whole on commit, so a concurrent faultFor reads either the old
    // content or the complete new content.
    QSaveFile file(faultFile(controlDirectory, endpoint, aspect));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw std::runtime_error("backend stand-in: the fault file cannot be written");
}

} // namespace BackendStandIn
