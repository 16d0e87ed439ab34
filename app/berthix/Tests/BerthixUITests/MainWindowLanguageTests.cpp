/*
 * Checks that choosing a new language while the main window is open repaints every word it shows.
 * Each painted line goes through leftBehind, which compares it with the Localizable tables of
 * three libraries read for the previous and the new language. A line that matches no new text, but
 * does match an old text that has since changed, is reported with its key. A viewing state and an
 * editing state each start in English, then step to German and then Japanese. Each step also looks
 * for the grid's separator and last-used date captions in the new language.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include <BaseTime/QZDate.h>
#include <TestSupport/PaintedTexts.h>

#include "MainWindowFixture.h"

namespace {

using namespace BerthixUITesting;

// The "Localizable" tables of the libraries whose texts the main window shows, read from their resources.
QHash<QString, QString> shownLibraryTables(const QString &language)
{
    QHash<QString, QString> texts;
    for (const char *library : {"BerthixUI", "CorvaneCoreUI", "ModUser"}) {
        // Keys are prefixed with the library name, so "BerthixUI/relative_date.today" cannot
        // collide with a key of the same name in another library.
        QFile file(QStringLiteral(":/%1/%2.lproj/Localizable.json").arg(QString::fromLatin1(library), language));
        // A missing table fails the test, but the loop goes on: the unopened file yields no data,
        // so that library adds no keys.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = table.begin(); it != table.end(); ++it)
            texts.insert(QString::fromLatin1(library) + u'/' + it.key(), it.value().toString());
    }
    return texts;
}

// A text that is nearly all placeholder would match any line.
bool isMostlyPlaceholder(const QString &text)
{
    // A text counts as mostly placeholder when fewer than three characters remain besides its %@
    // markers: "%@ %@" keeps one space and is skipped, while "%@ apps" keeps five and is used.
    return QString(text).remove(QStringLiteral("%@")).size() < 3;
}

QRegularExpression templatePattern(const QString &text)
{
    QStringList literals = text.split(QStringLiteral("%@"));
    for (QString &literal : literals)
        literal = QRegularExpression::escape(literal);
    // Each %@ becomes .* between escaped literal pieces, and the pattern is anchored to the whole
    // line, so "%@ days ago" matches "2 days ago" but not "2 days ago today".
    return QRegularExpression(QRegularExpression::anchoredPattern(literals.join(QStringLiteral(".*"))));
}

bool isTextOf(const QHash<QString, QString> &table, const QString &line)
{
    // A line belongs to the table when it fills a whole template, or when it is part of one text,
    // as a single wrapped line of a longer text is.
    for (const QString &text : table)
        if (!isMostlyPlaceholder(text) && (templatePattern(text).match(line).hasMatch() || text.contains(line)))
            return true;
    return false;
}

// The key whose text in the language left behind `line` still shows, when that text reads otherwise in the new
// language: the whole text (its arguments filled in), one line of it wrapped, or its start cut short.
std::optional<QString> leftBehind(const QString &line, const QHash<QString, QString> &previous,
                                  const QHash<QString, QString> &current)
{
    if (isTextOf(current, line))
        return std::nullopt;
    QString start = line;
    // An elided line ends in an ellipsis, which is dropped so that the rest can be compared as a
    // prefix.
    const bool cut = start.endsWith(u'…');
    if (cut)
        start.chop(1);
    for (auto it = previous.begin(); it != previous.end(); ++it) {
        const QString &text = it.value();
        // A text that reads the same in both languages proves nothing. A key missing from the new
        // table compares as empty, so it counts as changed.
        if (text == current.value(it.key()) || isMostlyPlaceholder(text))
            continue;
        // A fragment must be at least six characters to count as a wrapped line, or three to count
        // as an elided start, so that short pieces do not match by chance.
        if (templatePattern(text).match(line).hasMatch() || (start.size() >= 6 && text.contains(start))
            || (cut && start.size() >= 3 && text.startsWith(start)))
            return it.key();
    }
    return std::nullopt;
}

QZDate noonOfDaysAgo(int days)
{
    return BaseTime::fromQDateTime(QDateTime(QDate::currentDate().addDays(-days), QTime(12, 0)));
}

BerthixMainSnapshot snapshotWithLastUsedDates()
{
    BerthixMainSnapshot snapshot = sampleSnapshot();
    const QList<int> daysAgo{0, 1, 2};
    for (qsizetype index = 0; index < snapshot.installedApps.size(); ++index) {
        // The daysAgo entries are taken by position, so the sample is expected to hold at most
        // three installed apps: one used today, one yesterday and one two days ago.
        const BerthixDockApp &app = snapshot.installedApps[index];
        snapshot.installedApps[index] = BerthixDockApp(app.bundleID(), app.path(), app.name(), app.iconPath(),
                                                       noonOfDaysAgo(daysAgo[index]), 0, std::nullopt);
    }
    return snapshot;
}

// While editing with only the running applications shown, the Dock's other tiles say that they are not running and
// the tray of hidden tiles is open.
BerthixMainSnapshot editingSnapshotWithLastUsedDates()
{
    BerthixMainSnapshot snapshot = snapshotWithLastUsedDates();
    snapshot.isEditingLayout = true;
    snapshot.hideNonRunning = true;
    snapshot.hiddenDockItems = {{QStringLiteral("hidden-0"), snapshot.configuredItems[1], 1}};
    return snapshot;
}

TEST_F(MainWindowTest, ALanguageChosenWithTheWindowOpenReachesEveryWordItShows)
{
    const struct
    {
        const char *name;
        BerthixMainSnapshot snapshot;
    } states[] = {
        {"viewing", snapshotWithLastUsedDates()},
        {"editing", editingSnapshotWithLastUsedDates()},
    };
    const struct
    {
        const char *previous;
        QZAppLanguage chosen;
        const char *language;
    } steps[] = {
        {"en", QZAppLanguage::german, "de"},
        {"de", QZAppLanguage::japanese, "ja"},
    };
    for (const auto &state : states) {
        SCOPED_TRACE(state.name);
        // Each state starts in English, so the first step's previous tables ("en") are the ones
        // the window is showing.
        speak(QZAppLanguage::english);
        controller->refreshLocalization();
        push(state.snapshot);
        for (const auto &step : steps) {
            SCOPED_TRACE(step.language);
            const QHash<QString, QString> previous = shownLibraryTables(QString::fromLatin1(step.previous));
            const QHash<QString, QString> current = shownLibraryTables(QString::fromLatin1(step.language));
            speak(step.chosen);
            // As the application does after every change of language.
            controller->refreshLocalization();
            // Lets the repaints and layouts queued by the refresh run before the painted lines are
            // read.
            QCoreApplication::processEvents();

            const QStringList lines = BerthixPaintedTexts::lines(window());
            for (const QString &line : lines) {
                const std::optional<QString> key = leftBehind(line, previous, current);
                // The message is streamed only when the expectation fails, so key is dereferenced
                // only when it holds a value.
                EXPECT_FALSE(key) << "\"" << line.toStdString() << "\" is the text of " << key->toStdString()
                                  << " in the language left, which reads \"" << current.value(*key).toStdString()
                                  << "\" now";
            }
            // The application grid's spacers and last-used dates, one application used today, yesterday and two days
            // ago.
            const QString daysAgo = current.value(QStringLiteral("BerthixUI/relative_date.days_ago"));
            // Each caption must equal a whole painted line. The days-ago template is filled with 2
            // to match the app used two days ago.
            for (const QString &caption : {current.value(QStringLiteral("BerthixUI/dock_separator.small")),
                                           current.value(QStringLiteral("BerthixUI/dock_separator.large")),
                                           current.value(QStringLiteral("BerthixUI/relative_date.today")),
                                           current.value(QStringLiteral("BerthixUI/relative_date.yesterday")),
                                           QString(daysAgo).replace(QStringLiteral("%@"), QStringLiteral("2"))})
                EXPECT_TRUE(lines.contains(caption))
                    << caption.toStdString() << " not among " << lines.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

} // namespace
