#pragma once

#include <BaseLocalization/KeyedTable.h>
#include <BaseLocalization/LocalizedFormat.h>

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace BaseLocalization {

// A library's texts: the closed set of keys of its "Localizable" table, each resolved in the application's language
// at the moment of the call, so that a text built after a language change is in the new language. A key the language
// lacks answers in English, and only a key English lacks too answers as itself.
//
// A library names its instance once and defines `table()` in one of its sources, with its key strings in the order of
// `Key` and its resource root:
//
//     using ModExampleL10n = BaseLocalization::LibraryTexts<ModExampleL10nKey, 3>;
//     template<> const BaseLocalization::KeyedTable<ModExampleL10nKey, 3> &ModExampleL10n::table();
template<typename KeyType, std::size_t Count>
class LibraryTexts
{
public:
    using Key = KeyType;
    static constexpr int keyCount = int(Count);

    LibraryTexts() = delete;

    // The dotted key string of the table.
    static QString rawValue(Key key) { return table().rawValue(key); }
    // Exactly the key strings, compared case-sensitively; nothing for any other text.
    static std::optional<Key> fromRaw(const QString &raw) { return table().fromRaw(raw); }

    static QString resolve(Key key) { return table().resolve(key); }
    // The key's template filled with the arguments in the locale of the application's language.
    static QString format(Key key, const QList<FormatArgument> &arguments) { return table().format(key, arguments); }

    // Made once for the process on first use, by the library that owns the table.
    static const KeyedTable<Key, Count> &table();
};

} // namespace BaseLocalization
