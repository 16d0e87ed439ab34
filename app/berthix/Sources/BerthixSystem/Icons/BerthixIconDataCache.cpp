#include "BerthixIconDataCache.h"

#include <QCache>
#include <QHash>
#include <QThread>

#include <PlatformAsync/TaskHandle.h>

namespace BerthixSystem {

struct IconDataTable
{
    using LoadHandle = PlatformAsync::TaskHandle<std::optional<QByteArray>>;

    explicit IconDataTable(qsizetype capacityBytes)
        : values(capacityBytes)
    {
    }

    void assertConfined() const { Q_ASSERT(QThread::currentThread() == owner); }

    QThread *const owner = QThread::currentThread();
    // Costed in bytes; object() makes a picture the most recently used.
    QCache<QString, QByteArray> values;
    QHash<QString, LoadHandle> loads;
    qint64 generation = 0;
};

} // namespace BerthixSystem

namespace {

using BerthixSystem::IconDataTable;
using Picture = std::optional<QByteArray>;

// Every step between two awaits runs on the owner thread without interleaving, which is what makes the table an
// actor: a request that arrives while a load is awaited finds it in `loads`.
QCoro::Task<Picture> valueIn(std::shared_ptr<IconDataTable> table, QString key, BerthixIconDataCache::Load load)
{
    table->assertConfined();
    if (const QByteArray *found = table->values.object(key))
        co_return *found;

    const qint64 generation = table->generation;
    if (const auto running = table->loads.constFind(key); running != table->loads.cend()) {
        // Joiners only read: the caller that started the load is the one that files its result.
        QCoro::Task<Picture> joined = running->value();
        Picture picture = co_await std::move(joined);
        co_return table->generation == generation ? std::move(picture) : std::nullopt;
    }

    const IconDataTable::LoadHandle started = PlatformAsync::spawn(std::move(load));
    table->loads.insert(key, started);
    QCoro::Task<Picture> waiting = started.value();
    Picture picture = co_await std::move(waiting);
    if (table->generation != generation)
        co_return std::nullopt;
    table->loads.remove(key);
    if (picture)
        table->values.insert(key, new QByteArray(*picture), picture->size());
    co_return picture;
}

} // namespace

BerthixIconDataCache::BerthixIconDataCache(qsizetype capacityBytes)
    : m_table(std::make_shared<IconDataTable>(capacityBytes))
{
}

BerthixIconDataCache::~BerthixIconDataCache()
{
    removeAll();
}

QCoro::Task<Picture> BerthixIconDataCache::value(QString key, Load load)
{
    return valueIn(m_table, std::move(key), std::move(load));
}

void BerthixIconDataCache::removeAll()
{
    m_table->assertConfined();
    ++m_table->generation;
    for (const IconDataTable::LoadHandle &load : std::as_const(m_table->loads))
        load.cancel();
    m_table->loads.clear();
    m_table->values.clear();
}
