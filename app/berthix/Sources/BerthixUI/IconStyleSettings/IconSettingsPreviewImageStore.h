#pragma once

#include "../DockStrip/DockImageProvider.h"

#include <BerthixDomain/IconStyle.h>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <list>
#include <mutex>
#include <optional>

class BerthixDockApp;

namespace BerthixIconSettingsPreview {

inline constexpr QStringView keyPrefix = u"__icon_settings_preview__";

// The key of one application's icon rendered in one style: the prefix, the style's raw value, the bundle
// identifier, the application's path and its icon path (empty when it has none), joined by "|". A changed icon file
// gives a new key.
QString key(BerthixIconStyleID style, const BerthixDockApp &app);
bool isPreviewKey(const QString &text);

} // namespace BerthixIconSettingsPreview

// Rendered preview icons as PNG bytes by preview key, shared by every icon style page of the process so that a
// style is rendered once per application and icon. Bounded by bytes: the least recently used entries go first, and
// an evicted icon is simply rendered again when it is needed. Safe from any thread; no lock is held across an
// await.
class BerthixIconSettingsPreviewImageStore final
{
public:
    static constexpr qsizetype defaultByteLimit = 64 * 1024 * 1024;

    explicit BerthixIconSettingsPreviewImageStore(qsizetype byteLimit = defaultByteLimit);

    // The process-wide store, made on first use.
    static BerthixIconSettingsPreviewImageStore &shared();

    // Marks the entry as used most recently.
    std::optional<QByteArray> data(const QString &key);
    // Inserts or replaces; data larger than the whole limit is not kept.
    void store(const QByteArray &data, const QString &key);
    qsizetype byteCount() const;

private:
    struct Entry
    {
        QString key;
        QByteArray data;
    };

    void evictPast(qsizetype limit);

    const qsizetype m_byteLimit;
    mutable std::mutex m_mutex;
    // Most recently used first.
    std::list<Entry> m_entries;
    QHash<QString, std::list<Entry>::iterator> m_index;
    qsizetype m_byteCount = 0;
};

// The icon loader of the preview strip: a preview key is answered from the store alone (it is never a path the
// application's icon provider may open); any other application goes to the page's own loader.
BerthixDockImageProvider berthixIconSettingsPreviewStripImageProvider(BerthixDockImageProvider pageProvider,
                                                                      BerthixIconSettingsPreviewImageStore &store);
