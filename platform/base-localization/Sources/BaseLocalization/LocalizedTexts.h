#pragma once

#include <BaseLocalization/QZAppLanguage.h>

#include <QHash>
#include <QString>

#include <array>
#include <mutex>
#include <optional>

namespace BaseLocalization {

// The texts of one table of one library, kept in its Qt resources as "<resourceRoot>/<code>.lproj/<name>.json"
// (an object of key to text). Each language's table is read once, on its first lookup; lookups are safe from
// any thread.
class LocalizedTexts
{
public:
    LocalizedTexts(QString resourceRoot, QString tableName);

    // The key's text in `language`, else in English, else the key itself.
    QString text(const QString &key, QZResolvedAppLanguage language) const;
    // The key's text in the table of `language` itself; none when that table or the key is missing.
    std::optional<QString> ownText(const QString &key, QZResolvedAppLanguage language) const;

private:
    using Texts = QHash<QString, QString>;

    const Texts &texts(QZResolvedAppLanguage language) const;

    const QString m_resourceRoot;
    const QString m_tableName;
    mutable std::mutex m_lock;
    mutable std::array<std::optional<Texts>, allResolvedAppLanguages.size()> m_loaded;
};

} // namespace BaseLocalization
