/*
 * Keeps rendered preview icons as PNG bytes in a byte-bounded least-recently-used store and
 * answers the preview strip's icon requests from it. The list holds entries most recent first and
 * the hash maps each key to its list node, so lookups and moves to the front need no search. Every
 * public method takes the mutex, and the strip's loader reads the store for preview keys while
 * passing any other application to the page's loader.
 */
#include "IconSettingsPreviewImageStore.h"

#include <BerthixDomain/DockApp.h>

QString BerthixIconSettingsPreview::key(BerthixIconStyleID style, const BerthixDockApp &app)
{
    return QStringList{keyPrefix.toString(), toRaw(style), app.bundleID(), app.path(),
                       app.iconPath().value_or(QString())}
        .join(u'|');
}

bool BerthixIconSettingsPreview::isPreviewKey(const QString &text)
{
    return text.startsWith(keyPrefix.toString() + u'|');
}

BerthixIconSettingsPreviewImageStore::BerthixIconSettingsPreviewImageStore(qsizetype byteLimit)
    : m_byteLimit(byteLimit)
{
}

BerthixIconSettingsPreviewImageStore &BerthixIconSettingsPreviewImageStore::shared()
{
    static BerthixIconSettingsPreviewImageStore store;
    return store;
}

std::optional<QByteArray> BerthixIconSettingsPreviewImageStore::data(const QString &key)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd())
        return std::nullopt;
    // splice moves the node to the front without invalidating iterators, so the index entry stays
    // valid.
    m_entries.splice(m_entries.begin(), m_entries, *found);
    return m_entries.front().data;
}

void BerthixIconSettingsPreviewImageStore::store(const QByteArray &data, const QString &key)
{
    const std::lock_guard lock(m_mutex);
    // A replaced entry is removed first so its bytes are not counted twice.
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        m_byteCount -= (*found)->data.size();
        m_entries.erase(*found);
        m_index.erase(found);
    }
    // Oversized data is dropped after the old entry was removed, so the key then has no entry at
    // all.
    if (data.size() > m_byteLimit)
        return;
    // Room is made first: with a limit of 100, 90 bytes held and 30 to store, oldest entries go
    // until at most 70 remain.
    evictPast(m_byteLimit - data.size());
    m_entries.push_front({key, data});
    m_index.insert(key, m_entries.begin());
    m_byteCount += data.size();
}

qsizetype BerthixIconSettingsPreviewImageStore::byteCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_byteCount;
}

// Runs with the mutex already held; drops entries from the back, the least recently used, until
// the count is at most limit or the store is empty.
void BerthixIconSettingsPreviewImageStore::evictPast(qsizetype limit)
{
    while (m_byteCount > limit && !m_entries.empty()) {
        m_byteCount -= m_entries.back().data.size();
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
}

namespace {

QCoro::Task<std::optional<QByteArray>> loadPreviewIcon(BerthixDockImageProvider pageProvider,
                                                       BerthixIconSettingsPreviewImageStore *store, BerthixDockApp app)
{
    // A preview key is answered from the store alone and never reaches the page's loader; a
    // missing entry yields nullopt.
    if (app.iconPath() && BerthixIconSettingsPreview::isPreviewKey(*app.iconPath()))
        co_return store->data(*app.iconPath());
    if (!pageProvider)
        co_return std::nullopt;
    co_return co_await pageProvider(std::move(app));
}

} // namespace

BerthixDockImageProvider berthixIconSettingsPreviewStripImageProvider(BerthixDockImageProvider pageProvider,
                                                                      BerthixIconSettingsPreviewImageStore &store)
{
    return [pageProvider = std::move(pageProvider), store = &store](BerthixDockApp app) {
        return loadPreviewIcon(pageProvider, store, std::move(app));
    };
}
