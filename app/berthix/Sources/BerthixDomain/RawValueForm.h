#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/DecodingError.h>

namespace BerthixDomain {

// An enumeration whose keyed form is its raw value alone: a string that must be one of the raw values.
template<typename Enum>
Enum decodeRawValue(const QJsonValue &value, std::optional<Enum> (*fromRaw)(const QString &))
{
    if (!value.isString())
        throw DecodingError(DecodingError::Kind::typeMismatch, {}, QStringLiteral("expected text"));
    if (const std::optional<Enum> decoded = fromRaw(value.toString()))
        return *decoded;
    throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                        QStringLiteral("unknown raw value \"%1\"").arg(value.toString()));
}

} // namespace BerthixDomain
