#pragma once

#include <BaseLocalization/LocalizedFormat.h>

#include <QtCore/QList>
#include <QtCore/QString>

#include <cstdint>

// The update library's texts, from its own "Localizable" table in the application's language at each lookup.
namespace ModUpdateL10n {

enum class Key : std::uint8_t { availableTitle, availableBody, requiredTitle, requiredBody, currentTitle, currentBody };

QString rawValue(Key key);
QString resolve(Key key);
QString format(Key key, const QList<BaseLocalization::FormatArgument> &arguments);

} // namespace ModUpdateL10n
