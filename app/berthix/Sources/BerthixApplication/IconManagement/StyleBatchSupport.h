#pragma once

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <optional>

#include <utility>

#include <BerthixDomain/IconBatchState.h>
#include <BerthixDomain/Status.h>

// What the style coordinator's batches share: their statuses, results and events.
namespace BerthixApplication::StyleBatch {

inline BerthixStatus status(const char *key, QStringList arguments = {})
{
    return BerthixStatus::localized(QString::fromLatin1(key), std::move(arguments));
}

// A result whose batch changed nothing: no restart, no checks, no changed applications.
inline BerthixStyleBatchResult result(BerthixStatus status, qint64 failedCount = 0)
{
    return BerthixStyleBatchResult{0, failedCount, 0, false, {}, {}, std::move(status), true, false, false};
}

template<typename OnEvent>
void emitState(const OnEvent &onEvent, BerthixIconBatchState state)
{
    if (onEvent)
        onEvent(BerthixIconBatchEvent::stateChanged(std::move(state)));
}

template<typename OnEvent>
void emitItem(const OnEvent &onEvent, const QString &bundleID, BerthixIconBatchItemOutcome outcome)
{
    if (onEvent)
        onEvent(BerthixIconBatchEvent::itemFinished(bundleID, std::move(outcome)));
}

// The answer of every batch that could not begin, with the reason its transaction gave.
template<typename OnEvent>
BerthixStyleBatchResult refused(const OnEvent &onEvent, BerthixStatus reason)
{
    emitState(onEvent, BerthixIconBatchState::failed(reason));
    return result(std::move(reason), 1);
}

// A stale check is due only for an icon put on the bundle itself.
inline bool isDirectCustomIcon(const BerthixGlobalIconConfig &config, const QString &bundleID)
{
    return config.customIcons.contains(bundleID) && !config.aliasAppMappings.contains(bundleID)
           && !config.pendingIconApplications.contains(bundleID);
}

inline std::optional<BerthixDockApp> appFor(const BerthixDomain::TextMap<BerthixDockApp> &apps, const QString &bundleID)
{
    const auto found = apps.constFind(bundleID);
    return found == apps.cend() ? std::nullopt : std::optional<BerthixDockApp>(*found);
}

// Lets the main thread handle the page's events and input between two applications.
inline QCoro::Task<void> yieldOnce()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

} // namespace BerthixApplication::StyleBatch
