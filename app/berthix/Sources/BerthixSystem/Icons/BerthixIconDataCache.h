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
// The finished pictures are held up to a number of bytes, the least recently asked for going first; a picture
// that went loads again when it is asked for. Loads in flight are as many as the callers waiting for them.
//
// Confined to the thread that made it (the main thread). Calls in progress keep the table alive, so the object may
// go away while they wait; it cancels the running loads when it does.
class BerthixIconDataCache final
{
public:
    // Runs a load in a task of its own; it never throws and ends with absent once its token is stopped.
    using Load = std::function<QCoro::Task<std::optional<QByteArray>>(std::stop_token)>;

    // About 1,300 thumbnails of 128 pixels: every tile a window of 2,000 applications and 20 profiles of 60 tiles
    // shows at once, with room for scrolling back.
    static constexpr qsizetype defaultCapacityBytes = 4 * 1024 * 1024;

    explicit BerthixIconDataCache(qsizetype capacityBytes = defaultCapacityBytes);
    ~BerthixIconDataCache();
    BerthixIconDataCache(const BerthixIconDataCache &) = delete;
    BerthixIconDataCache &operator=(const BerthixIconDataCache &) = delete;

    // The picture under the key, else the result of the running load for it, else of `load`, started now as an
    // independent task. Absent whenever removeAll() ran while the call waited. Absent results are not kept, nor a
    // picture larger than the whole capacity.
    QCoro::Task<std::optional<QByteArray>> value(QString key, Load load);

    void removeAll();

private:
    std::shared_ptr<BerthixSystem::IconDataTable> m_table;
};
