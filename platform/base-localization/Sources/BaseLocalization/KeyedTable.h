#pragma once

#include <BaseLocalization/LocalizedFormat.h>
#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseLocalization/QZLocalizationTable.h>

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace BaseLocalization {

// A library's closed set of keys over its "Localizable" table: each key's raw value found by its position in the
// enumeration, every lookup in the language the shared centre resolves at that moment.
template<typename Key, std::size_t Count>
class KeyedTable
{
public:
    KeyedTable(std::array<QString, Count> rawValues, QString resourceRoot)
        : m_rawValues(std::move(rawValues))
        , m_table(QStringLiteral("Localizable"), std::move(resourceRoot), QZLocalizationCenter::shared())
    {
    }

    QString rawValue(Key key) const { return m_rawValues.at(static_cast<std::size_t>(key)); }

    // Exactly the raw values, compared case-sensitively; nothing for any other text.
    std::optional<Key> fromRaw(const QString &raw) const
    {
        for (std::size_t index = 0; index < Count; ++index) {
            if (m_rawValues[index] == raw)
                return static_cast<Key>(index);
        }
        return std::nullopt;
    }

    QString resolve(Key key) const { return m_table.resolve(rawValue(key)); }
    QString format(Key key, const QList<FormatArgument> &arguments) const
    {
        return m_table.format(rawValue(key), arguments);
    }

private:
    std::array<QString, Count> m_rawValues;
    QZLocalizationTable m_table;
};

} // namespace BaseLocalization
