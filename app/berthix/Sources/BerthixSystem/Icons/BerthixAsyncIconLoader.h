#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BaseConcurrencyAPI/QZAppWorkLane.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Icons/BerthixIconCacheDescriptor.h>
#include <BerthixSystem/Icons/BerthixIconDataCache.h>

// Serves the views small PNG pictures of application icons from three levels: a table in memory keyed by a
// fingerprint of the icon's source, where concurrent requests for one icon share a single load; one cache file per
// application in the thumbnail directory, which survives restarts; and rendering from the icon's source.
//
// It never fails and records nothing: every problem ends in an absent picture (asked for again next time) or in a
// cache file that is not written. Confined to the thread that made it; requests in progress may outlive it, and get
// absent: its going cancels the loads still running, as a quit that releases it must not wait for them.
class BerthixAsyncIconLoader final
{
public:
    // Keeps the io and cpu lanes. Without a cache directory the disk cache is off; with one, nothing is created
    // until the first picture is written.
    BerthixAsyncIconLoader(const QZAppSchedulers &schedulers, std::optional<QString> cacheDirectory);
    BerthixAsyncIconLoader(const BerthixAsyncIconLoader &) = delete;
    BerthixAsyncIconLoader &operator=(const BerthixAsyncIconLoader &) = delete;

    // The application's picture, or absent for now. `token` cancels only this caller's own step: once a load runs,
    // the caller waits for it, and only invalidate() or the loader's going cancels loads.
    QCoro::Task<std::optional<QByteArray>> data(BerthixDockApp app, std::stop_token token = {});

    // After anything that can change an icon on disk: forgets every picture, cancels the running loads (their
    // waiters get absent and they write nothing more) and removes the cache directory.
    QCoro::Task<void> invalidate();

    // At a quit: forgets every picture in memory and cancels the running loads as invalidate() does, but keeps the
    // cache directory, which still holds what the icons are. A cancelled load whose render has not begun decodes
    // nothing, so the quit's own work on the lanes does not wait behind renders that nobody will see.
    void cancelLoads();

private:
    static QCoro::Task<std::optional<QByteArray>> answer(BerthixDockApp app, QZAppWorkLane ioLane,
                                                         QZAppWorkLane cpuLane, std::optional<QString> cacheDirectory,
                                                         std::shared_ptr<BerthixIconDataCache> cache,
                                                         std::stop_token token);
    static QCoro::Task<std::optional<QByteArray>> load(BerthixIconCacheDescriptor descriptor, BerthixDockApp app,
                                                       QZAppWorkLane ioLane, QZAppWorkLane cpuLane,
                                                       std::stop_token token);
    static QCoro::Task<void> removeDirectory(QZAppWorkLane ioLane, QString directory);

    const QZAppWorkLane m_ioLane;
    const QZAppWorkLane m_cpuLane;
    const std::optional<QString> m_cacheDirectory;
    // Held by the requests in progress only until they have joined or started their load.
    const std::shared_ptr<BerthixIconDataCache> m_cache;
};
