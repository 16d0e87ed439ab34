#include "ModUpdateL10n.h"

#include <BaseLocalization/KeyedTable.h>

namespace ModUpdateL10n {

namespace {

constexpr std::size_t keyCount = 6;

const BaseLocalization::KeyedTable<Key, keyCount> &table()
{
    // In the order of Key.
    static const BaseLocalization::KeyedTable<Key, keyCount> shared(
        {{QStringLiteral("update.available.title"), QStringLiteral("update.available.body"),
          QStringLiteral("update.required.title"), QStringLiteral("update.required.body"),
          QStringLiteral("update.current.title"), QStringLiteral("update.current.body")}},
        QStringLiteral(":/ModUpdate"));
    return shared;
}

} // namespace

QString rawValue(Key key)
{
    return table().rawValue(key);
}

QString resolve(Key key)
{
    return table().resolve(key);
}

QString format(Key key, const QList<BaseLocalization::FormatArgument> &arguments)
{
    return table().format(key, arguments);
}

} // namespace ModUpdateL10n
