/*
 * Records layout intervals as trace events in the diagnostic recorder. `begin` checks the category
 * once; when its debug messages are on, it records a "begin" event with a fresh identifier. `end`
 * records the matching "end" only for an interval that exists. The category name is computed once
 * from the desktop file name.
 */
#include "LayoutPerformanceSignpost.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <atomic>
#include <string>

namespace {

const std::string &categoryName()
{
    // Built on first use; the desktop file name is read only then, so a later change does not
    // rename the category.
    static const std::string name = [] {
        const QString applicationID = QGuiApplication::desktopFileName();
        return (applicationID.isEmpty() ? QStringLiteral("Corvane") : applicationID).toStdString()
               + ".continuous-layout";
    }();
    return name;
}

// Relaxed order suffices: only each identifier's uniqueness matters, starting from 1.
std::atomic<quint64> nextIdentifier{1};

void record(const char *phase, const QZLayoutPerformanceSignpost::Interval &interval)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::trace;
    event.category = QString::fromStdString(categoryName());
    event.name = QString::fromUtf8(interval.name());
    event.fields = {{QStringLiteral("signpost"), QZDiagnosticFieldValue::text(QString::fromLatin1(phase))},
                    {QStringLiteral("identifier"), QZDiagnosticFieldValue::integer(qint64(interval.identifier()))}};
    QZDiagnosticRuntime::recorder().record(event);
}

} // namespace

const QLoggingCategory &QZLayoutPerformanceSignpost::category()
{
    // Debug messages are off by default, so nobody pays for intervals that no one records.
    static const QLoggingCategory category(categoryName().c_str(), QtInfoMsg);
    return category;
}

std::optional<QZLayoutPerformanceSignpost::Interval> QZLayoutPerformanceSignpost::beginNamed(const char *name)
{
    if (!category().isDebugEnabled())
        return std::nullopt;
    const Interval interval(name, nextIdentifier.fetch_add(1, std::memory_order_relaxed));
    record("begin", interval);
    return interval;
}

void QZLayoutPerformanceSignpost::end(const std::optional<Interval> &interval)
{
    // An interval that `begin` declined stays none, so enabling the category mid-interval records
    // no lone "end".
    if (interval)
        record("end", *interval);
}
