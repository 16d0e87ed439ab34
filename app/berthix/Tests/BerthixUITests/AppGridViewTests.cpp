/*
 * Widget tests for the app grid view. They cover the entries and render key built from the
 * applications, the empty and loading placeholders, when an update rebuilds and when it only
 * reconfigures, the reuse of tiles and icon pictures across updates and scrolling, keeping the
 * selection and the scroll position, and localised captions. The fixture shows a 520×400 grid fed
 * by a FakeImageProvider, whose recorded requests, set answers and gate let tests count and hold
 * icon loads, while runUntil spins the event loop until a condition holds.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Pages/EmptyStateView.h>
#include <CoreUI/SystemBeep.h>
#include <TestSupport/EventLoop.h>

#include <BaseLocalization/QZLocalizationCenter.h>

#include <BerthixUI/AppGrid/AppGridCollectionItem.h>
#include <BerthixUI/AppGrid/AppGridView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>

#include "FakeImageProvider.h"
#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

QString bundle(int number)
{
    // Zero-padded to three digits, so 7 gives "com.example.app007".
    return QStringLiteral("com.example.app%1").arg(number, 3, 10, QLatin1Char('0'));
}

BerthixDockApp numbered(int number, std::optional<QZDate> lastUsed = std::nullopt)
{
    return BerthixDockApp(bundle(number), QStringLiteral("/Applications/App%1.app").arg(number),
                          QStringLiteral("App %1").arg(number), std::nullopt, lastUsed, 0, std::nullopt);
}

QList<BerthixDockApp> numberedApps(int count, int first = 0)
{
    QList<BerthixDockApp> apps;
    for (int number = first; number < first + count; ++number)
        apps.append(numbered(number));
    return apps;
}

// An application with every field the render key reads, and one with none of the optional ones.
BerthixDockApp usedMail()
{
    return BerthixDockApp(QStringLiteral("com.example.mail"), QStringLiteral("/Applications/Mail.app"),
                          QStringLiteral("Mail"), QStringLiteral("/icons/mail.icns"),
                          BaseTime::fromSecondsSince1970(1700000000.5), 4, 0.3);
}

BerthixDockApp freshMaps()
{
    return BerthixDockApp(QStringLiteral("com.example.maps"), QStringLiteral("/Applications/Maps.app"),
                          QStringLiteral("Maps"), std::nullopt, std::nullopt, 0, std::nullopt);
}

// The key starts with "icons:<revision>", then one line per entry: the two spacers, then each
// application as bundle|path|name|iconPath|lastUsed, with an empty icon path and "0.0" for the
// missing fields. Use count and hue stay out of the key. With false, only the revision line
// remains.
TEST(AppGridEntryTest, KeysWhatARebuildDependsOn)
{
    const BerthixDockApp used = usedMail();
    const BerthixDockApp fresh = freshMaps();
    const QList<BerthixAppGridEntry> entries = BerthixAppGrid::entries({used, fresh}, true);
    EXPECT_EQ(BerthixAppGrid::renderKey(entries, 7),
              (QStringList{QStringLiteral("icons:7"), QStringLiteral("separator:small-spacer"),
                           QStringLiteral("separator:spacer"),
                           QStringLiteral("app:com.example.mail|/Applications/Mail.app|Mail|/icons/mail.icns|"
                                          "1700000000.5"),
                           QStringLiteral("app:com.example.maps|/Applications/Maps.app|Maps||0.0")}));
    EXPECT_EQ(BerthixAppGrid::renderKey(BerthixAppGrid::entries({used}, false), 7),
              QStringList{QStringLiteral("icons:7")});
}

class PaintCounter : public QObject
{
public:
    QSet<QObject *> painted;

protected:
    // Returning false lets every paint go on. The filter only notes which object received it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return false;
    }
};

class AppGridViewTest : public ::testing::Test
{
protected:
    // Wires the fake provider and records every item added through onAddItem. Showing the grid
    // lets it lay out cells.
    AppGridViewTest()
    {
        grid.imageProvider = icons.provider();
        grid.onAddItem = [this](const BerthixDockLayoutItem &item) { added.append(item); };
        grid.resize(520, 400);
        grid.show();
    }

    void show(const QList<BerthixDockApp> &apps, const QSet<QString> &running = {}, const QSet<QString> &pinned = {},
              qint64 iconRevision = 0, bool isEditing = false)
    {
        // The sixth argument is true here, so an empty list shows the two spacers instead of the
        // empty state.
        grid.update(apps, running, pinned, iconRevision, isEditing, true);
    }

    // Every application in view shows the provider's picture rather than the stand-in.
    bool iconsShown() const
    {
        // An icon counts as shown only when the tile has an image whose cache key differs from the
        // generic application icon.
        const qint64 standIn = BerthixDockIconImages::genericApplicationIcon().cacheKey();
        for (const QString &bundleID : grid.renderedBundleIDs()) {
            const std::optional<qint64> image = grid.renderedIconImageIdentifier(bundleID);
            if (!image || *image == standIn)
                return false;
        }
        return true;
    }

    // Maps each bundle in view to its tile identity and image identity, so tests can tell a reused
    // tile or picture from a replaced one.
    QHash<QString, std::pair<std::optional<quintptr>, std::optional<qint64>>> renderedIdentities() const
    {
        QHash<QString, std::pair<std::optional<quintptr>, std::optional<qint64>>> identities;
        for (const QString &bundleID : grid.renderedBundleIDs())
            identities.insert(bundleID,
                              {grid.renderedTileIdentifier(bundleID), grid.renderedIconImageIdentifier(bundleID)});
        return identities;
    }

    // Indexes are entry indexes. value() yields null for an entry with no cell in view.
    BerthixAppGridCollectionItem *cell(qsizetype index) const { return grid.visibleItems().value(index); }

    // Sends the key straight to the grid, so its effect is visible when press returns.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&grid, &event);
    }

    // Declared before grid, so the design exists when the grid is built and is destroyed only
    // after it.
    const CorvaneCoreUI::ScopedCoreUIDesign design{
        QZUIDesignTokens(QZColorTokens::system(), QZTypographyTokens::system(),
                         QZSpacingTokens{.tight = 2, .compact = 8, .standard = 12, .spacious = 20})};
    FakeImageProvider icons;
    QList<BerthixDockLayoutItem> added;
    BerthixAppGridView grid;
};

TEST_F(AppGridViewTest, ACatalogNotReadYetLooksForAppsQuietlyInsteadOfShowingTheEmptyState)
{
    const struct
    {
        const char *name;
        bool loading;
        bool symbolShown;
        QString title;
        QString detail;
    } cases[] = {
        {"loading", true, false, QString(), QStringLiteral("Looking for apps…")},
        {"read and empty", false, true, QStringLiteral("No Apps Found"),
         QStringLiteral("Add a folder to scan in Scan Folders.")},
        {"loading again", true, false, QString(), QStringLiteral("Looking for apps…")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The seventh argument says the catalog is still loading.
        grid.update({}, {}, {}, 0, false, false, c.loading);
        // The language refresh keeps whichever texts the catalog's state calls for.
        grid.refreshLocalization();
        const QZEmptyStateView *placeholder = grid.emptyState();
        EXPECT_FALSE(placeholder->isHidden());
        EXPECT_TRUE(grid.viewport()->isHidden());
        EXPECT_EQ(!placeholder->symbolView()->isHidden(), c.symbolShown);
        EXPECT_EQ(placeholder->titleLabel()->isHidden() ? QString() : placeholder->titleLabel()->text(), c.title);
        EXPECT_EQ(placeholder->detailLabel()->text(), c.detail);
    }

    // Applications replace the placeholder, whatever the flag says.
    grid.update(numberedApps(1), {}, {}, 0, false, true, true);
    EXPECT_TRUE(grid.emptyState()->isHidden());
    EXPECT_FALSE(grid.viewport()->isHidden());
}

TEST_F(AppGridViewTest, AnEmptyCatalogShowsTheEmptyStateAndAnEmptyResultTheSpacers)
{
    grid.update({}, {}, {}, 0, false, false);
    EXPECT_FALSE(grid.emptyState()->isHidden());
    EXPECT_EQ(grid.emptyState()->titleLabel()->text(), QStringLiteral("No Apps Found"));
    EXPECT_TRUE(grid.viewport()->isHidden());
    EXPECT_EQ(grid.totalItemCount(), 0);
    EXPECT_EQ(grid.renderedTileCount(), 0);

    // With the flag true, an empty list yields only the small and the large spacer, and asks for
    // no icons.
    show({});
    EXPECT_TRUE(grid.emptyState()->isHidden());
    EXPECT_FALSE(grid.viewport()->isHidden());
    ASSERT_EQ(grid.totalItemCount(), 2);
    ASSERT_EQ(grid.renderedTileCount(), 2);
    EXPECT_EQ(cell(0)->representedIconItem(), BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::small));
    EXPECT_EQ(cell(1)->representedIconItem(), BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::large));
    EXPECT_EQ(grid.entries()[0].identity(), QStringLiteral("separator:small-spacer"));
    EXPECT_EQ(grid.entries()[1].identity(), QStringLiteral("separator:spacer"));
    EXPECT_TRUE(icons.state().requests.isEmpty());
}

TEST_F(AppGridViewTest, ARunningSetChangeOnlyReconfiguresTheTilesInView)
{
    // The two spacers take entries 0 and 1, so app n is entry n + 2, and cell(3) shows bundle(1).
    show(numberedApps(30));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return iconsShown(); }));
    const auto before = renderedIdentities();
    const qsizetype requests = icons.state().requests.size();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(grid.renderedBundleIDs().contains(bundle(1)));

    // Only the running set changes: tiles and pictures keep their identities and no icon is
    // requested again.
    show(numberedApps(30), {bundle(1)});
    EXPECT_EQ(renderedIdentities(), before);
    EXPECT_EQ(icons.state().requests.size(), requests);
    EXPECT_TRUE(cell(3)->tileView()->isRunning());
    EXPECT_FALSE(cell(2)->tileView()->isRunning());
}

TEST_F(AppGridViewTest, ANewIconRevisionReplacesEveryTileInViewAndLoadsAgain)
{
    show(numberedApps(30));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return iconsShown(); }));
    const auto before = renderedIdentities();
    const qsizetype requests = icons.state().requests.size();

    // A new revision must replace every tile and picture in view, with exactly one new request per
    // tile.
    show(numberedApps(30), {}, {}, 1);
    ASSERT_TRUE(BerthixTesting::runUntil([&] {
        const auto now = renderedIdentities();
        return std::all_of(now.begin(), now.end(),
                           [&](const auto &shown) { return shown.second != before.value(now.key(shown)).second; });
    }));
    const auto after = renderedIdentities();
    ASSERT_EQ(after.keys().size(), before.keys().size());
    for (auto it = after.begin(); it != after.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_NE(it.value().first, before.value(it.key()).first);
        EXPECT_NE(it.value().second, before.value(it.key()).second);
    }
    EXPECT_EQ(icons.state().requests.size(), requests + before.size());
}

TEST_F(AppGridViewTest, WhileIconsAreReplacedEachTileKeepsItsLastGoodPicture)
{
    const QList<BerthixDockApp> apps = numberedApps(6);
    const QString unreadable = apps.at(5).bundleID();
    icons.state().answers.insert(unreadable, std::nullopt);
    show(apps);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return icons.state().requests.size() == apps.size(); }));
    QCoreApplication::processEvents();
    const auto before = renderedIdentities();
    const qint64 standIn = BerthixDockIconImages::genericApplicationIcon().cacheKey();
    EXPECT_EQ(before.value(unreadable).second, standIn) << "an icon that cannot be read shows the stand-in";

    // The icons are being re-applied: the new pictures cannot be read yet, or not at all for now.
    icons.state().gate.isOpen = false;
    icons.state().answers.insert(apps.at(0).bundleID(), std::nullopt);
    show(apps, {}, {}, 1);
    QCoreApplication::processEvents();
    for (const BerthixDockApp &app : apps) {
        SCOPED_TRACE(app.bundleID().toStdString());
        EXPECT_NE(grid.renderedTileIdentifier(app.bundleID()), before.value(app.bundleID()).first);
        // New tiles already, but each still shows the picture it had before.
        EXPECT_EQ(grid.renderedIconImageIdentifier(app.bundleID()), before.value(app.bundleID()).second);
    }
    icons.state().gate.open();
    // Waiting on app 1 shows that the gated answers have arrived.
    ASSERT_TRUE(BerthixTesting::runUntil([&] {
        return grid.renderedIconImageIdentifier(apps.at(1).bundleID()) != before.value(apps.at(1).bundleID()).second;
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.renderedIconImageIdentifier(apps.at(0).bundleID()), before.value(apps.at(0).bundleID()).second)
        << "a picture not readable now leaves the last good one, never the stand-in";
    EXPECT_EQ(grid.renderedIconImageIdentifier(unreadable), standIn);
}

TEST_F(AppGridViewTest, ARebuildForTheSameItemsKeepsTheirTiles)
{
    show(numberedApps(30));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return iconsShown(); }));
    const auto before = renderedIdentities();
    const QStringList key = grid.renderKey();
    QList<BerthixDockApp> used = numberedApps(30);
    // A new last-use date changes the render key, yet every tile in view is kept.
    used[4] = numbered(4, BaseTime::fromSecondsSince1970(1700000000));

    show(used);
    EXPECT_NE(grid.renderKey(), key);
    EXPECT_EQ(renderedIdentities(), before);
}

// Typing a search narrows the list at every key: the applications still listed keep their pictures without asking
// for them again, wherever they move, and stand in the grid's own columns at its own tile width.
TEST_F(AppGridViewTest, ANarrowedListKeepsTheColumnsAndThePicturesOfTheApplicationsStillListed)
{
    show(numberedApps(30));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return iconsShown(); }));
    const auto before = renderedIdentities();
    const qsizetype requests = icons.state().requests.size();
    // Metrics of the full list. The three narrowed apps must keep its columns, tile width and
    // inset.
    const BerthixAppGridLayoutMetrics whole = *grid.lastLayoutMetrics();
    const QList<BerthixDockApp> narrowed{numbered(3), numbered(4), numbered(9)};
    for (const BerthixDockApp &app : narrowed)
        ASSERT_TRUE(before.contains(app.bundleID()));

    show(narrowed);

    EXPECT_EQ(grid.lastLayoutMetrics()->columns, whole.columns);
    EXPECT_DOUBLE_EQ(grid.lastLayoutMetrics()->tileWidth, whole.tileWidth);
    EXPECT_DOUBLE_EQ(grid.lastLayoutMetrics()->leftInset, whole.leftInset);
    for (const BerthixDockApp &app : narrowed) {
        SCOPED_TRACE(app.bundleID().toStdString());
        EXPECT_EQ(grid.renderedIconImageIdentifier(app.bundleID()), before.value(app.bundleID()).second);
    }
    // No icon is requested again for the apps still listed.
    EXPECT_EQ(icons.state().requests.size(), requests);
}

// Every key of a search reloads the cells in view: a cell that keeps its place and its tile is not painted again.
TEST_F(AppGridViewTest, ANarrowedListPaintsOnlyTheCellsThatChanged)
{
    show(numberedApps(30));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return iconsShown(); }));
    // Let the icons' own repaints pass before the cells' paints are counted.
    QCoreApplication::processEvents();
    PaintCounter paints;
    for (BerthixAppGridCollectionItem *item : grid.visibleItems())
        item->installEventFilter(&paints);
    // The first cell, selected when the grid took the focus, is painted again without its selection.
    ASSERT_EQ(grid.selectedIndex(), 0);
    const QList<QObject *> kept{cell(1), cell(2)};
    // Two rows fewer, still more than the grid shows, so that its width and its columns stay.
    QList<BerthixDockApp> narrowed = numberedApps(30);
    // Removes two rows' worth of apps starting at app 1 (entry 3). Entries 0 to 2, the spacers and
    // app 0, keep their places, and entry 3 onward shows other apps.
    narrowed.remove(1, 2 * grid.lastLayoutMetrics()->columns);

    show(narrowed);
    // Cell 3 now shows another app and must be painted, which shows that the reload has happened.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return paints.painted.contains(cell(3)); }));
    QCoreApplication::processEvents();
    // The same cell objects still stand at indexes 1 and 2.
    ASSERT_EQ(QList<QObject *>({cell(1), cell(2)}), kept);
    for (QObject *cell : kept)
        EXPECT_FALSE(paints.painted.contains(cell));
}

TEST_F(AppGridViewTest, ASelectionDoesNotOutliveTheListItWasMadeIn)
{
    show(numberedApps(30));
    QTest::mouseClick(cell(3), Qt::LeftButton, {}, cell(3)->rect().center());
    ASSERT_EQ(grid.selectedIndex(), 3);
    ASSERT_TRUE(cell(3)->isSelected());

    // A different list is a rebuild, which drops the selection.
    show({numbered(7), numbered(8), numbered(20)});

    EXPECT_EQ(grid.selectedIndex(), std::nullopt);
    for (const BerthixAppGridCollectionItem *item : grid.visibleItems())
        EXPECT_FALSE(item->isSelected());
    show({numbered(7), numbered(8), numbered(20)}, {bundle(7)});
    QTest::mouseClick(cell(2), Qt::LeftButton, {}, cell(2)->rect().center());
    EXPECT_EQ(grid.selectedIndex(), 2) << "an update that only reconfigures keeps it";
}

// The grid tells an unchanged list without writing its key out, so every field the key holds must still rebuild,
// and nothing else may: a rebuild drops the selection and takes the new entries, an update without one keeps both.
TEST_F(AppGridViewTest, RebuildsExactlyWhenWhatTheTilesShowChanged)
{
    const BerthixDockApp mail = usedMail();
    const BerthixDockApp maps = freshMaps();
    // Builds mail with one field changed at a time, keeping its bundle ID.
    const auto mailWith = [&](QString path, QString name, std::optional<QString> iconPath,
                              std::optional<QZDate> lastUsed, qint64 useCount, std::optional<double> hue) {
        return BerthixDockApp(mail.bundleID(), std::move(path), std::move(name), std::move(iconPath), lastUsed,
                              useCount, hue);
    };
    const struct
    {
        const char *name;
        QList<BerthixDockApp> apps;
        QSet<QString> running;
        qint64 iconRevision;
        bool rebuilds;
    } cases[] = {
        {"the same list", {mail, maps}, {}, 0, false},
        {"another running set", {mail, maps}, {maps.bundleID()}, 0, false},
        {"another use count and hue",
         {mailWith(mail.path(), mail.name(), mail.iconPath(), mail.lastUsed(), 9, 0.7), maps},
         {},
         0,
         false},
        {"another icon revision", {mail, maps}, {}, 1, true},
        {"another name",
         {mailWith(mail.path(), QStringLiteral("Post"), mail.iconPath(), mail.lastUsed(), 4, 0.3), maps},
         {},
         0,
         true},
        {"another path",
         {mailWith(QStringLiteral("/Other/Mail.app"), mail.name(), mail.iconPath(), mail.lastUsed(), 4, 0.3), maps},
         {},
         0,
         true},
        {"another icon path",
         {mailWith(mail.path(), mail.name(), std::nullopt, mail.lastUsed(), 4, 0.3), maps},
         {},
         0,
         true},
        {"another last use",
         {mailWith(mail.path(), mail.name(), mail.iconPath(), std::nullopt, 4, 0.3), maps},
         {},
         0,
         true},
        {"another order", {maps, mail}, {}, 0, true},
        {"fewer applications", {mail}, {}, 0, true},
        {"more applications", {mail, maps, numbered(1)}, {}, 0, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // An empty catalog first, so the next show always rebuilds and the first Right selects
        // entry 0.
        grid.update({}, {}, {}, 0, false, false);
        show({mail, maps});
        press(Qt::Key_Right);
        ASSERT_EQ(grid.selectedIndex(), 0);

        show(row.apps, row.running, {}, row.iconRevision);

        // The selection survives exactly when no rebuild happened.
        EXPECT_EQ(grid.selectedIndex() == std::nullopt, row.rebuilds);
        // Without a rebuild the grid keeps its old entries. For "another use count and hue" the
        // lists differ, so the entries must not equal the new ones.
        EXPECT_EQ(grid.entries() == BerthixAppGrid::entries(row.apps, true),
                  row.rebuilds || row.apps == (QList{mail, maps}));
    }
}

TEST_F(AppGridViewTest, ARebuildWhileScrolledKeepsTheFirstEntryInViewAtTheTop)
{
    show(numberedApps(200));
    const BerthixAppGridLayoutMetrics metrics = *grid.lastLayoutMetrics();
    // The first entry of the sixth row. Scrolling to its top puts it first in view.
    const qsizetype anchor = 5 * metrics.columns;
    grid.verticalScrollBar()->setValue(qFloor(metrics.frame(anchor).top()));
    ASSERT_EQ(grid.visibleItems().firstKey(), anchor);
    const QString anchorIdentity = grid.entries()[anchor].identity();

    // Three apps inserted at the front move the anchor to anchor + 3, and the scroll follows it to
    // that entry's top.
    show(numberedApps(3, 1000) + numberedApps(200));
    const qsizetype moved = anchor + 3;
    ASSERT_EQ(grid.entries()[moved].identity(), anchorIdentity);
    EXPECT_EQ(grid.verticalScrollBar()->value(), qFloor(grid.lastLayoutMetrics()->frame(moved).top()));

    const int position = grid.verticalScrollBar()->value();
    // The anchor is not in this list, so the position stays as it was.
    show(numberedApps(200, 500));
    EXPECT_EQ(grid.verticalScrollBar()->value(), position);

    // At the top, the first row stays where the grid starts, below its margin.
    grid.verticalScrollBar()->setValue(0);
    show(numberedApps(150, 500));
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);
}

// A list that shrinks under a grid scrolled down moves the scroll bar while the grid lays itself out again; the cells
// placed then must come from the new layout, within the new entries. Search results shrink the list this way.
TEST_F(AppGridViewTest, AListShrinkingUnderAScrolledGridShowsTheRowsInViewOfTheNewList)
{
    enum class Scroll { none, slightly, toTheEnd };
    const struct
    {
        const char *name;
        Scroll scroll;
        QList<int> counts;
        // The entries in view at the end, first and last; the two spacers come before the applications.
        qsizetype first;
        qsizetype last;
    } cases[] = {
        {"scrolled slightly, down to one screen", Scroll::slightly, {400, 5}, 0, 6},
        {"scrolled slightly, down to the spacers", Scroll::slightly, {400, 0}, 0, 1},
        {"scrolled to the end, down to two screens", Scroll::toTheEnd, {400, 20}, 8, 21},
        {"at the top, searches in a row", Scroll::none, {400, 40, 5, 1}, 0, 2},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh grid per case, so scroll state does not carry over from the previous case.
        BerthixAppGridView fresh;
        fresh.imageProvider = icons.provider();
        fresh.resize(grid.size());
        fresh.show();
        fresh.update(numberedApps(testCase.counts.first()), {}, {}, 0, false, true);
        QScrollBar *bar = fresh.verticalScrollBar();
        if (testCase.scroll == Scroll::slightly)
            bar->setValue(30);
        else if (testCase.scroll == Scroll::toTheEnd)
            bar->setValue(bar->maximum());
        for (const int count : testCase.counts.sliced(1)) {
            SCOPED_TRACE(count);
            fresh.update(numberedApps(count), {}, {}, 0, false, true);
            const QList<qsizetype> shown = fresh.visibleItems().keys();
            ASSERT_FALSE(shown.isEmpty());
            ASSERT_LT(shown.last(), fresh.totalItemCount());
            // Visible keys form one unbroken run of indexes.
            EXPECT_EQ(shown.last() - shown.first() + 1, shown.size());
            for (auto it = fresh.visibleItems().begin(); it != fresh.visibleItems().end(); ++it)
                EXPECT_EQ(it.value()->representedIconItem(), fresh.entries()[it.key()].item) << it.key();
        }
        const QList<qsizetype> shown = fresh.visibleItems().keys();
        EXPECT_EQ(std::pair(shown.first(), shown.last()), std::pair(testCase.first, testCase.last));
    }
}

// Cells coming into view hand their tiles to the entries they now show (no more tiles than cells), and those tiles
// load the icons of their new entries.
TEST_F(AppGridViewTest, ScrollingReusesTheTilesOfItsCells)
{
    show(numberedApps(400));
    QSet<quintptr> tiles;
    QScrollBar *bar = grid.verticalScrollBar();
    // Steps a viewport height at a time, collecting every tile identity seen.
    for (int value = 0; value <= bar->maximum(); value += grid.viewport()->height()) {
        bar->setValue(value);
        for (const auto &[tile, image] : renderedIdentities())
            tiles.insert(tile.value_or(0));
    }
    // No more distinct tiles than cells ever created, so scrolling reuses tiles rather than making
    // new ones.
    EXPECT_LE(tiles.size(), grid.createdItemCount());
    EXPECT_TRUE(BerthixTesting::runUntil([&] { return iconsShown(); }));
    for (const QString &bundleID : grid.renderedBundleIDs())
        EXPECT_TRUE(icons.state().requests.contains(bundleID)) << bundleID.toStdString();
}

TEST_F(AppGridViewTest, CellsExistOnlyForTheRowsInView)
{
    show(numberedApps(400));
    const BerthixAppGridLayoutMetrics metrics = *grid.lastLayoutMetrics();
    // Whole rows fitting in the viewport's height, plus 2 for partly visible rows at the top and
    // bottom.
    const qsizetype rowsInView = qsizetype(grid.viewport()->height() / (metrics.tileHeight + metrics.verticalGap)) + 2;
    QScrollBar *bar = grid.verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += grid.viewport()->height()) {
        bar->setValue(value);
        EXPECT_LE(grid.renderedTileCount(), rowsInView * metrics.columns);
    }
    EXPECT_LE(grid.createdItemCount(), (rowsInView + 1) * metrics.columns);
    // 400 apps plus the two spacers.
    EXPECT_EQ(grid.totalItemCount(), 402);
}

TEST_F(AppGridViewTest, KeysAddTheSelectedTileOnlyWhileEditing)
{
    int beeps = 0;
    const CorvaneCoreUI::ScopedBeepHook beep([&beeps] { ++beeps; });
    // Editing, with app 0 pinned. Taking focus selects entry 0, the small spacer.
    show(numberedApps(10), {}, {bundle(0)}, 0, true);
    grid.setFocus();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return grid.selectedIndex().has_value(); }));
    EXPECT_EQ(grid.selectedIndex(), 0);
    EXPECT_TRUE(cell(0)->isSelected());

    press(Qt::Key_Return);
    press(Qt::Key_Return, Qt::ShiftModifier);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(grid.selectedIndex(), 2);
    press(Qt::Key_Space);
    press(Qt::Key_Down);
    EXPECT_EQ(grid.selectedIndex(), 2 + grid.lastLayoutMetrics()->columns);
    // Across these presses exactly one item, the small spacer, is added, and one beep sounds.
    EXPECT_EQ(added, QList<BerthixDockLayoutItem>{
                         BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::small).layoutItem()});
    EXPECT_EQ(beeps, 1);

    press(Qt::Key_Left);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    // Editing ends, so Return neither adds nor beeps: added stays at 2 and beeps stay at 1.
    show(numberedApps(10), {}, {bundle(0)}, 0, false);
    press(Qt::Key_Return);
    EXPECT_EQ(added.size(), 2);
    EXPECT_EQ(beeps, 1);
}

// Each test starts and ends in English, whatever language it chose.
class AppGridLanguageTest : public AppGridViewTest
{
protected:
    void SetUp() override { speak(QZAppLanguage::english); }
    void TearDown() override { speak(QZAppLanguage::english); }
    static void speak(QZAppLanguage language) { QZLocalizationCenter::shared()->setLanguage(language); }

    // What the first five cells read: the name each is announced by and the last-used line painted under it.
    QList<std::pair<QString, QString>> firstCaptions() const
    {
        QList<std::pair<QString, QString>> captions;
        for (qsizetype index = 0; index < 5; ++index) {
            const BerthixAppGridCollectionItem *item = cell(index);
            if (!item || !item->tileView())
                return captions;
            captions.append({item->accessibleName(), item->tileView()->subtitle()});
        }
        return captions;
    }
};

TEST_F(AppGridLanguageTest, ALanguageRefreshWritesTheCaptionsInViewAgainAndThoseScrolledBackInTheLanguageThenInForce)
{
    // Noon of each day keeps the time well inside that calendar day for the relative captions.
    const auto noonDaysAgo = [](int days) {
        return BaseTime::fromQDateTime(QDateTime(QDate::currentDate().addDays(-days), QTime(12, 0)));
    };
    // Enough applications after the three used ones for the first rows to leave the view.
    QList<BerthixDockApp> apps{numbered(0, noonDaysAgo(0)), numbered(1, noonDaysAgo(1)), numbered(2, noonDaysAgo(2))};
    apps.append(numberedApps(60, 3));
    show(apps);
    QScrollBar *bar = grid.verticalScrollBar();
    ASSERT_GT(bar->maximum(), grid.viewport()->height());

    const struct
    {
        const char *name;
        QZAppLanguage language;
        bool scrolledAway;
        QList<std::pair<QString, QString>> captions;
    } steps[] = {
        {"in view",
         QZAppLanguage::german,
         false,
         {{QStringLiteral("Kleine Lücke"), QString()},
          {QStringLiteral("Lücke"), QString()},
          {QStringLiteral("App 0"), QStringLiteral("Heute")},
          {QStringLiteral("App 1"), QStringLiteral("Gestern")},
          {QStringLiteral("App 2"), QStringLiteral("Vor 2 Tagen")}}},
        {"scrolled back",
         QZAppLanguage::japanese,
         true,
         {{QStringLiteral("小スペーサー"), QString()},
          {QStringLiteral("スペーサー"), QString()},
          {QStringLiteral("App 0"), QStringLiteral("今日")},
          {QStringLiteral("App 1"), QStringLiteral("昨日")},
          {QStringLiteral("App 2"), QStringLiteral("2日前")}}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Scrolling the first rows out of view before the refresh means their captions are set
        // again when they scroll back.
        if (step.scrolledAway)
            bar->setValue(bar->maximum());
        speak(step.language);
        grid.refreshLocalization();
        bar->setValue(0);
        // Spacers are announced by their localised names and have no subtitle.
        EXPECT_EQ(firstCaptions(), step.captions);
    }
}

} // namespace
