/*
 * Loads a string table from a JSON file under a language folder chosen by the preferred languages.
 * Only the file's string-valued entries are kept.
 */
#include "LocalizationTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace CorvaneCoreUI {

namespace {

QString tablePath(const QString &resourceRoot, const QString &language, const QString &tableName)
{
    return resourceRoot % u'/' % language % QStringLiteral(".lproj/") % tableName % QStringLiteral(".json");
}

// Tries each preferred language with ever shorter tags: "pt_BR" becomes "pt-BR", then truncating
// at the last hyphen gives "pt". For "pt", lastIndexOf returns -1, which qMax raises to 0, so the
// tag empties and the next language is tried. When nothing exists, the "en" path is returned
// without checking that it exists.
QString bestTable(const QString &resourceRoot, const QString &tableName, const QStringList &preferredLanguages)
{
    for (const QString &preferred : preferredLanguages) {
        QString language = preferred;
        language.replace(u'_', u'-');
        while (!language.isEmpty()) {
            const QString path = tablePath(resourceRoot, language, tableName);
            if (QFile::exists(path))
                return path;
            language.truncate(qMax(0, language.lastIndexOf(u'-')));
        }
    }
    return tablePath(resourceRoot, QStringLiteral("en"), tableName);
}

} // namespace

LocalizationTable::LocalizationTable(const QString &resourceRoot, const QString &tableName,
                                     const QStringList &preferredLanguages)
{
    QFile file(bestTable(resourceRoot, tableName, preferredLanguages));
    // A file that cannot be opened, including a missing "en" fallback, leaves the table empty.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Malformed JSON, or a top level that is not an object, gives an empty object, so no entries
    // are added.
    const QJsonObject texts = QJsonDocument::fromJson(file.readAll()).object();
    for (auto entry = texts.begin(); entry != texts.end(); ++entry) {
        if (entry->isString())
            m_texts.insert(entry.key(), entry->toString());
    }
}

} // namespace CorvaneCoreUI
