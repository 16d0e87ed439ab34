#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace CorvaneCoreUI {

// The least of a localization table: one library's texts of one table, for the best match among the preferred
// languages, read from the library's Qt resources at "<resourceRoot>/<language>.lproj/<tableName>.json".
// A language is matched exactly, then without its last subtags; with no match the development language, English,
// is used. A key without a text resolves to the key itself.
class LocalizationTable
{
public:
    LocalizationTable(const QString &resourceRoot, const QString &tableName,
                      const QStringList &preferredLanguages = QLocale().uiLanguages());

    QString resolve(const QString &key) const { return m_texts.value(key, key); }

private:
    QHash<QString, QString> m_texts;
};

} // namespace CorvaneCoreUI
