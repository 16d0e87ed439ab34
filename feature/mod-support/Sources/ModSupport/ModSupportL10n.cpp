#include "ModSupportL10n.h"

#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseLocalization/QZLocalizationTable.h>

#include <array>

namespace ModSupportL10n {

namespace {

// In the order of Key.
constexpr std::array<const char16_t *, 6> rawValues{
    u"support.section.account", u"support.section.settings", u"support.section.feedback",
    u"support.section.about",   u"support.return_home",      u"support.quit",
};

const QZLocalizationTable &table()
{
    static const QZLocalizationTable shared(QStringLiteral("Localizable"), QStringLiteral(":/ModSupport"),
                                            QZLocalizationCenter::shared());
    return shared;
}

} // namespace

QString rawValue(Key key)
{
    return QString::fromUtf16(rawValues.at(static_cast<std::size_t>(key)));
}

QString resolve(Key key)
{
    return table().resolve(rawValue(key));
}

QString format(Key key, const QList<BaseLocalization::FormatArgument> &arguments)
{
    return table().format(rawValue(key), arguments);
}

} // namespace ModSupportL10n
