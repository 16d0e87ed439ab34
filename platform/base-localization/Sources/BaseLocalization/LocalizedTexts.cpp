/*
 * Reads one language's JSON table of key to text from the resources on its first lookup, and
 * answers every lookup under one mutex. text falls back from the language's table to English's and
 * then to the key itself, while ownText stops at the language's table. texts builds the path from
 * the resource root, the language code and the table name, then caches the result per language. An
 * empty table from a missing or unreadable file is cached too, so a bad file is read and reported
 * only once.
 */
#include "LocalizedTexts.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <BaseLogging/QZDiagnosticRecorder.h>

namespace BaseLocalization {

namespace {

void recordUnreadable(const QString &path, const QString &detail)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = QStringLiteral("corvane.localization");
    event.name = QStringLiteral("localization.table.unreadable");
    event.fields = {{QStringLiteral("path"), QZDiagnosticFieldValue::text(path)},
                    {QStringLiteral("detail"), QZDiagnosticFieldValue::text(detail)}};
    QZDiagnosticRuntime::recorder().record(event);
}

// A language without a table has no texts of its own; a table that is there but cannot be read is reported.
QHash<QString, QString> readTable(const QString &path)
{
    QHash<QString, QString> texts;
    QFile file(path);
    if (!file.exists())
        return texts;
    if (!file.open(QIODevice::ReadOnly)) {
        recordUnreadable(path, file.errorString());
        return texts;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        // A parse error leaves no object. Valid JSON of another shape, such as an array, still has
        // NoError, so the detail names the shape instead.
        recordUnreadable(path, error.error == QJsonParseError::NoError ? QStringLiteral("not an object")
                                                                       : error.errorString());
        return texts;
    }
    const QJsonObject table = document.object();
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        // An entry whose value is not a string, such as a number or a nested object, is skipped
        // without a report.
        if (entry->isString())
            texts.insert(entry.key(), entry->toString());
    }
    return texts;
}

} // namespace

LocalizedTexts::LocalizedTexts(QString resourceRoot, QString tableName)
    : m_resourceRoot(std::move(resourceRoot))
    , m_tableName(std::move(tableName))
{
}

QString LocalizedTexts::text(const QString &key, QZResolvedAppLanguage language) const
{
    const std::lock_guard guard(m_lock);
    const Texts &inLanguage = texts(language);
    const auto found = inLanguage.constFind(key);
    if (found != inLanguage.cend())
        return *found;
    // English's table is loaded lazily as well. For English itself this second lookup repeats the
    // first and then ends with the key.
    return texts(QZResolvedAppLanguage::english).value(key, key);
}

std::optional<QString> LocalizedTexts::ownText(const QString &key, QZResolvedAppLanguage language) const
{
    const std::lock_guard guard(m_lock);
    const Texts &inLanguage = texts(language);
    const auto found = inLanguage.constFind(key);
    if (found == inLanguage.cend())
        return std::nullopt;
    return *found;
}

const LocalizedTexts::Texts &LocalizedTexts::texts(QZResolvedAppLanguage language) const
{
    // The caller already holds m_lock. The slot index is the enum's value, which for each of the
    // ten enumerators stays below allResolvedAppLanguages.size().
    std::optional<Texts> &loaded = m_loaded[std::size_t(language)];
    if (!loaded)
        loaded = readTable(m_resourceRoot % u'/' % toRaw(language) % QStringLiteral(".lproj/") % m_tableName
                           % QStringLiteral(".json"));
    return *loaded;
}

} // namespace BaseLocalization
