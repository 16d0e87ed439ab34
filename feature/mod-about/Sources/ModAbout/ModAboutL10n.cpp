#include "ModAboutL10n.h"

#include <BaseLocalization/KeyedTable.h>

namespace ModAboutL10n {

namespace {

using Table = BaseLocalization::KeyedTable<Key, 13>;

const Table &table()
{
    // In the order of Key.
    static const Table shared(
        {
            QStringLiteral("page.title"),
            QStringLiteral("page.introduction"),
            QStringLiteral("section.legal_information"),
            QStringLiteral("action.open_document"),
            QStringLiteral("document.privacy_policy"),
            QStringLiteral("document.privacy_policy_detail"),
            QStringLiteral("document.user_agreement"),
            QStringLiteral("document.user_agreement_detail"),
            QStringLiteral("message.legal_unavailable"),
            QStringLiteral("format.version_and_build"),
            QStringLiteral("format.version_only"),
            QStringLiteral("format.build_only"),
            QStringLiteral("message.version_unavailable"),
        },
        QStringLiteral(":/ModAbout"));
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

} // namespace ModAboutL10n
