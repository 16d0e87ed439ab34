/*
 * Checks the "Localizable" tables the libraries ship, found by walking the source tree from
 * BERTHIX_SOURCE_DIR and keeping folders under a "Sources" folder that hold an English table. For
 * each table, every application language must have exactly English's keys, each with a non-empty
 * text whose placeholders match English by argument and conversion. Every .lproj table file must
 * also be listed in the nearest .qrc under its own relative name. The program's desktop entry must
 * name it in every language. placeholders and samePlaceholders do the comparison, and
 * collectTables, readTable, resourceFileOf and shippedFiles do the reading.
 */
#include <BaseLocalization/QZAppLanguage.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

// Every "Localizable" table the libraries ship, read from the source tree itself: a table added later is checked
// without a change here.
namespace {

// The codes of the languages the application speaks, English first.
const QStringList applicationLanguages = [] {
    // Built once, before any test runs, from allResolvedAppLanguages through toRaw.
    QStringList codes;
    for (const QZResolvedAppLanguage language : allResolvedAppLanguages)
        codes.append(toRaw(language));
    return codes;
}();

// The file name every language folder uses for its table.
const QString tableFile = QStringLiteral("Localizable.json");

// One placeholder of a text: the argument it takes (1-based) and how it writes it ("@", "d", "ld", ".1f").
struct Placeholder
{
    int position;
    QString conversion;

    bool operator==(const Placeholder &) const = default;
    // Orders by position and then by conversion, so a sorted list no longer depends on where each
    // placeholder stands in the text.
    bool operator<(const Placeholder &other) const
    {
        return std::tie(position, conversion) < std::tie(other.position, other.conversion);
    }
};

// The placeholders of a text, in argument order: a positional one names its argument, the others take the next.
QList<Placeholder> placeholders(const QString &text)
{
    // The "%%" branch consumes an escaped percent so it cannot start a placeholder. Group 1 is an
    // optional position before "$". Group 2 is an optional ".digits" precision, any length letters
    // and one conversion letter. A "%" followed by none of these matches nothing, so in "%2$ld"
    // group 1 is "2" and group 2 is "ld".
    static const QRegularExpression pattern(QStringLiteral("%%|%(?:(\\d+)\\$)?((?:\\.\\d*)?[hlqzjtL]*[@sdiuf])"));
    QList<Placeholder> found;
    int next = 0;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
        // A "%%" match has an empty group 2.
        if (match.captured(2).isEmpty())
            continue; // "%%"
        // Unnumbered placeholders count up from 1 apart from the positional ones, so "%@ / %@"
        // gives positions 1 and 2, just like "%1$@ of %2$@".
        const int position = match.captured(1).isEmpty() ? ++next : match.captured(1).toInt();
        found.append({position, match.captured(2)});
    }
    // After sorting, "%2$@ de %1$@" equals "%@ of %@".
    std::sort(found.begin(), found.end());
    return found;
}

// True only when both texts take the same arguments with the same conversions, counted with
// repeats, so "%.1f" differs from "%f" and "%@" from "%@ %@".
bool samePlaceholders(const QString &english, const QString &translation)
{
    return placeholders(english) == placeholders(translation);
}

// "%@ (%ld)" against "%ld : %@" gives (1,@),(2,ld) against (1,ld),(2,@) and fails; numbering the
// arguments makes it match. "100 % fertig" has no placeholder, because "% " matches nothing.
TEST(ShippedTables, PlaceholdersMatchByCountAndArgument)
{
    struct Case
    {
        const char *english;
        const char *translation;
        bool same;
    };
    const Case cases[] = {
        {"Resend in %d s", "Erneut senden in %d s", true},
        {"%@ of %@", "%2$@ de %1$@", true},
        {"%1$@ of %2$@", "%@ / %@", true},
        {"Saved %@", "Gespeichert", false},
        {"%@", "%@ %@", false},
        {"%@ of %@", "%1$@ de %1$@", false},
        {"%d items", "%@ Objekte", false},
        {"%.1f MB", "%.1f Mo", true},
        {"%.1f MB", "%f Mo", false},
        {"100%% done", "100 % fertig", true},
        {"%@ (%ld)", "%ld : %@", false},
        {"%1$@ (%2$ld)", "%2$ld : %1$@", true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(row.english) + " / " + row.translation);
        EXPECT_EQ(samePlaceholders(QString::fromUtf8(row.english), QString::fromUtf8(row.translation)), row.same);
    }
}

// The tables under the libraries' Sources folders; fixtures of tests and build folders are not shipped.
void collectTables(const QDir &folder, bool underSources, QStringList &tables)
{
    const QFileInfoList entries = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.') || name.startsWith(QStringLiteral("build")) || name == QStringLiteral("Tests"))
            continue;
        // The folder that holds en.lproj is recorded, not en.lproj itself, and only when the
        // English table file exists.
        if (underSources && name == QStringLiteral("en.lproj")
            && QFileInfo::exists(entry.filePath() + u'/' + tableFile))
            tables.append(folder.absolutePath());
        collectTables(QDir(entry.filePath()), underSources || name == QStringLiteral("Sources"), tables);
    }
}

QStringList shippedTables()
{
    QStringList tables;
    // The walk starts at the source root the build passes in, which is not itself below Sources.
    collectTables(QDir(QStringLiteral(BERTHIX_SOURCE_DIR)), false, tables);
    return tables;
}

// nullopt when the file cannot be opened, is not valid JSON or is not a JSON object at its top.
std::optional<QJsonObject> readTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The resource file a library's table is compiled from: the nearest one in the table's folder or above it, up to
// the library's folder under Sources.
std::optional<QString> resourceFileOf(const QString &tableFolder)
{
    // Climbs from the table's folder and returns the first .qrc found. After a "Sources" folder
    // has been searched, or at the file system's root where cdUp fails, the climb stops with
    // nullopt.
    QDir folder(tableFolder);
    while (true) {
        const QStringList found = folder.entryList({QStringLiteral("*.qrc")}, QDir::Files);
        if (!found.isEmpty())
            return folder.filePath(found.first());
        if (folder.dirName() == QStringLiteral("Sources") || !folder.cdUp())
            return std::nullopt;
    }
}

// What a resource file ships: each file on disk, by the name the program opens it under.
QMap<QString, QString> shippedFiles(const QString &resourceFile)
{
    // Maps each listed file's cleaned absolute path, resolved against the .qrc's folder, to its
    // alias or else to the path as written; any qresource prefix is not part of the name. An
    // unreadable file gives an empty map.
    QMap<QString, QString> shipped;
    QFile file(resourceFile);
    if (!file.open(QIODevice::ReadOnly))
        return shipped;
    const QDir base = QFileInfo(resourceFile).absoluteDir();
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QStringLiteral("file"))
            continue;
        const QString alias = reader.attributes().value(QStringLiteral("alias")).toString();
        const QString path = reader.readElementText().trimmed();
        // cleanPath lets "./" or ".." forms in the .qrc match the cleaned path the test looks up.
        shipped.insert(QDir::cleanPath(base.absoluteFilePath(path)), alias.isEmpty() ? path : alias);
    }
    return shipped;
}

TEST(ShippedTables, SourceTreeHoldsTheKnownTables)
{
    const QStringList tables = shippedTables();
    // A wrong root would pass every check below over nothing.
    EXPECT_GE(tables.size(), 10) << tables.join(u'\n').toStdString();
    // A table known to exist must be among those found.
    EXPECT_TRUE(std::any_of(tables.begin(), tables.end(), [](const QString &table) {
        return table.endsWith(QStringLiteral("ModFeedback/Localizable"));
    }));
}

TEST(ShippedTables, EveryLanguageHoldsEnglishKeysWithItsPlaceholders)
{
    for (const QString &table : shippedTables()) {
        SCOPED_TRACE(table.toStdString());
        // An ASSERT ends the whole test, so one unreadable English table stops the checks of all
        // later tables.
        const std::optional<QJsonObject> english = readTable(table + QStringLiteral("/en.lproj/") + tableFile);
        ASSERT_TRUE(english) << "English is not a JSON object";
        // The list holds English too, so English is checked against itself: all its texts must be
        // non-empty.
        for (const QString &language : applicationLanguages) {
            SCOPED_TRACE(language.toStdString());
            const std::optional<QJsonObject> texts =
                readTable(table + u'/' + language + QStringLiteral(".lproj/") + tableFile);
            if (!texts) {
                ADD_FAILURE() << "missing or not a JSON object";
                continue;
            }
            QStringList missing;
            QStringList extra;
            for (auto it = english->begin(); it != english->end(); ++it) {
                if (!texts->contains(it.key()))
                    missing.append(it.key());
            }
            // An extra key is reported but not checked further, since there is no English text to
            // compare it with.
            for (auto it = texts->begin(); it != texts->end(); ++it) {
                if (!english->contains(it.key())) {
                    extra.append(it.key());
                    continue;
                }
                const QString text = it.value().toString();
                // A value that is not a string turns into an empty text through toString and fails
                // here.
                EXPECT_TRUE(it.value().isString() && !text.trimmed().isEmpty())
                    << it.key().toStdString() << " is empty";
                const QString original = english->value(it.key()).toString();
                EXPECT_TRUE(samePlaceholders(original, text)) << it.key().toStdString() << ": \"" << text.toStdString()
                                                              << "\" against \"" << original.toStdString() << "\"";
            }
            EXPECT_TRUE(missing.isEmpty()) << "missing: " << missing.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(extra.isEmpty()) << "not in English: " << extra.join(QStringLiteral(", ")).toStdString();
        }
    }
}

TEST(ShippedTables, EveryTableFileIsCompiledIntoItsLibrary)
{
    for (const QString &table : shippedTables()) {
        SCOPED_TRACE(table.toStdString());
        const std::optional<QString> resourceFile = resourceFileOf(table);
        ASSERT_TRUE(resourceFile) << "no resource file";
        const QMap<QString, QString> shipped = shippedFiles(*resourceFile);
        // Covers every .lproj folder, even of a language the application does not list, and skips
        // folders without a table file.
        for (const QFileInfo &folder : QDir(table).entryInfoList({QStringLiteral("*.lproj")}, QDir::Dirs)) {
            const QString path = folder.absoluteFilePath() + u'/' + tableFile;
            if (!QFileInfo::exists(path))
                continue;
            // The shipped name must be exactly "<code>.lproj/Localizable.json", whether given as
            // an alias or as the relative path.
            const QString expectedName = folder.fileName() + u'/' + tableFile;
            EXPECT_EQ(shipped.value(QDir::cleanPath(path)), expectedName)
                << path.toStdString() << " is not shipped by " << resourceFile->toStdString();
        }
    }
}

TEST(ShippedTables, DesktopEntryNamesTheProgramInEveryLanguage)
{
    QFile file(QStringLiteral(BERTHIX_SOURCE_DIR "/app/berthix/Sources/Berthix/com.corvane.berthix.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QString> entries;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Lines without "=", or starting with one, are skipped, so headers and blank lines drop
        // out. Keys from all groups go into one map, and a later duplicate replaces an earlier
        // one.
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            entries.insert(line.left(equals), line.mid(equals + 1));
    }
    // The desktop's own locale names: a region with an underscore, the Chinese scripts by their regions.
    QStringList locales = applicationLanguages.mid(1);
    locales.replaceInStrings(QStringLiteral("zh-Hans"), QStringLiteral("zh_CN"));
    locales.replaceInStrings(QStringLiteral("zh-Hant"), QStringLiteral("zh_TW"));
    // Runs after the Chinese replacements, which would otherwise become "zh_Hans" and "zh_Hant";
    // any other "xx-YY" becomes "xx_YY".
    locales.replaceInStrings(QStringLiteral("-"), QStringLiteral("_"));
    for (const QString &key : {QStringLiteral("Name"), QStringLiteral("GenericName"), QStringLiteral("Comment")}) {
        ASSERT_FALSE(entries.value(key).isEmpty()) << key.toStdString();
        for (const QString &locale : locales) {
            const QString localized = key + u'[' + locale + u']';
            EXPECT_FALSE(entries.value(localized).trimmed().isEmpty()) << localized.toStdString() << " is missing";
            // The name may be the same in every language, but the generic name and the comment
            // must be translated.
            if (key != QStringLiteral("Name")) {
                EXPECT_NE(entries.value(localized), entries.value(key)) << localized.toStdString() << " is English";
            }
        }
    }
}

} // namespace
