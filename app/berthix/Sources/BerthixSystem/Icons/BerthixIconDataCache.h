#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace BerthixSystem {
struct IconDataTable;
}

// The icon loader's table of finished pictures and of loads in flight, by memory key. Requests for a key whose
// load is running join it instead of starting another. removeAll() forgets everything and cancels every load; the
// generation it raises makes a load that was under way harmless: its result reaches no caller and no table.
// Neither map is bounded: the loader empties them at each invalidation.
//
// Confined to the thread that made it (the main thread). Calls in progress keep the table alive, so the object may
// go away while they wait; it cancels the running loads when it does.
class BerthixIconDataCache final
{
public:
    // Runs a load in a task of its own; it never throws and ends with absent once its token is stopped.
    using Load = std::function<QCoro::Task<std::optional<QByteArray>>(std::stop_token)>;

    BerthixIconDataCache();
    ~BerthixIconDataCache();
    BerthixIconDataCache(const BerthixIconDataCache &) = delete;
    BerthixIconDataCache &operator=(const BerthixIconDataCache &) = delete;

    // The picture under the key, else the result of the running load for it, else of `load`, started now as an
    // independent task. Absent whenever removeAll() ran while the call waited. Absent results are not kept.
    QCoro::Task<std::optional<QByteArray>> value(QString key, Load load);

    void removeAll();

private:
    std::shared_ptr<BerthixSystem::IconDataTable> m_table;
};
