#pragma once

#include <BaseLocalization/LocalizedFormat.h>

#include <QtCore/QList>
#include <QtCore/QString>

#include <cstdint>

// The support library's texts, from its own "Localizable" table in the application's language at each lookup.
namespace ModSupportL10n {

enum class Key : std::uint8_t { account, settings, feedback, about, returnHome, quit };

QString rawValue(Key key);
// The key's text; the key itself where the table has none.
QString resolve(Key key);
// The key's text filled with the arguments in the locale of the application's language.
QString format(Key key, const QList<BaseLocalization::FormatArgument> &arguments);

} // namespace ModSupportL10n
