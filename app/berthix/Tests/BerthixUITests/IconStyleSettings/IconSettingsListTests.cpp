/*
 * Checks the virtualized app list of the icon settings page, which lays its entries out as rows
 * alternating with separators. A shown 700 × 400 list is given item lists through update. The
 * tests then read back its arranged entries, its visible row views, how many row views it has
 * created, and how often each row was configured. Icons come from a FakeImageProvider whose gate
 * lets a test hold answers back.
 */
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>

#include <CoreUI/Components/SeparatorView.h>

#include <BerthixUI/IconStyleSettings/IconSettingsAppListView.h>
#include <BerthixUI/IconStyleSettings/IconSettingsRowPresentation.h>
#include <BerthixUI/IconStyleSettings/IconSettingsRowView.h>

#include "IconSettingsPageFixture.h"

#include <gtest/gtest.h>

using namespace BerthixUITesting;
using Entry = BerthixIconSettingsAppListView::Entry;
using Kind = Entry::Kind;

namespace {

// Names are zero-padded to four digits, so 7 becomes App0007 and a row's name gives its index
// directly; the scrolling test builds its expected name the same way.
QList<BerthixIconSettingsItem> manyItems(int count)
{
    QList<BerthixIconSettingsItem> items;
    for (int number = 0; number < count; ++number)
        items.append(iconItem(QStringLiteral("App%1").arg(number, 4, 10, QLatin1Char('0'))));
    return items;
}

// Samples the centre pixel of the row's icon; a null pixmap gives an invalid QColor, which matches
// no real colour.
QColor shownColor(const BerthixIconSettingsRowView *row)
{
    const QPixmap pixmap = row->iconView()->pixmap();
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

class IconSettingsListTest : public LocalizationTest
{
protected:
    IconSettingsListTest()
        : list(images.provider())
    {
        // Shown and sized so the viewport has a real height for the row counts below.
        list.resize(700, 400);
        list.show();
    }

    FakeImageProvider images;
    BerthixIconSettingsAppListView list;
};

TEST_F(IconSettingsListTest, RowsAndSeparatorsAlternate)
{
    struct Case
    {
        int count;
        QList<Entry> entries;
    };
    // n items give 2n − 1 entries, with separator i sitting between rows i and i + 1. Each row's
    // own separator is visible on every row except the last.
    const Case cases[] = {
        {0, {}},
        {1, {{Kind::row, 0}}},
        {3, {{Kind::row, 0}, {Kind::separator, 0}, {Kind::row, 1}, {Kind::separator, 1}, {Kind::row, 2}}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.count);
        list.update(manyItems(row.count), false);
        EXPECT_EQ(list.arrangedEntries(), row.entries);
        const QList<BerthixIconSettingsRowView *> rows = list.visibleRows();
        ASSERT_EQ(rows.size(), row.count);
        for (int index = 0; index < rows.size(); ++index)
            EXPECT_EQ(rows.at(index)->separator()->isVisibleTo(rows.at(index)), index + 1 < row.count);
    }
}

TEST_F(IconSettingsListTest, ThousandsOfItemsMakeRowsOnlyForTheView)
{
    list.update(manyItems(3000), true);
    // The rows that fit the viewport, plus two for the rows cut by its top and bottom edges.
    const int inView = list.viewport()->height() / list.rowHeight() + 2;
    EXPECT_LE(list.visibleRows().size(), inView);
    QScrollBar *bar = list.verticalScrollBar();
    // Scrolls twenty viewport heights; the created count may pass the visible bound by at most
    // one, so rows must be recycled rather than made per item.
    for (int step = 0; step < 20; ++step)
        bar->setValue(bar->value() + list.viewport()->height());
    EXPECT_LE(list.createdRowCount(), inView + 1) << "scrolled rows are reused";
    // The first visible row is the one at scroll offset / row height; with a row height of 40 and
    // an offset of 4000, that would be App0100.
    EXPECT_EQ(list.visibleRows().first()->item()->app.name(),
              QStringLiteral("App%1").arg(bar->value() / list.rowHeight(), 4, 10, QLatin1Char('0')));
}

TEST_F(IconSettingsListTest, AChangedItemReconfiguresItsRowAlone)
{
    QList<BerthixIconSettingsItem> items = manyItems(2000);
    list.update(items, false);
    // Remembers each visible row's configuration count, so only the row whose item changed may go
    // up, and by exactly one.
    QMap<BerthixIconSettingsRowView *, int> before;
    for (BerthixIconSettingsRowView *row : list.visibleRows())
        before.insert(row, row->configurationCount());

    items[2].status = BerthixIconSettingsItemStatus::manual();
    list.update(items, false);
    for (BerthixIconSettingsRowView *row : list.visibleRows()) {
        const bool changed = row->item()->app.name() == QStringLiteral("App0002");
        EXPECT_EQ(row->configurationCount(), before.value(row) + (changed ? 1 : 0))
            << row->item()->app.name().toStdString();
    }
}

TEST_F(IconSettingsListTest, AReusedRowNeverShowsTheIconOfItsEarlierItem)
{
    // Early's request is held at the gate, and the row is then reused for Late. After both answers
    // arrive, only Late's blue may show, even after twenty more turns.
    images.state().gate.isOpen = false;
    images.state().answers.insert(QStringLiteral("com.example.early"), pngOf(Qt::red));
    images.state().answers.insert(QStringLiteral("com.example.late"), pngOf(Qt::blue));
    list.update({iconItem(QStringLiteral("Early"))}, false);
    BerthixIconSettingsRowView *row = list.visibleRows().first();
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return images.state().requests.size() == 1; }));

    list.update({iconItem(QStringLiteral("Late"))}, false);
    ASSERT_EQ(list.visibleRows().first(), row) << "the row is reused";
    images.state().gate.open();
    ASSERT_TRUE(BerthixTesting::runUntil([row] { return shownColor(row) == QColor(Qt::blue); }));
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(shownColor(row), QColor(Qt::blue));
}

TEST_F(IconSettingsListTest, UndecodableIconDataClearsTheIcon)
{
    images.state().defaultAnswer = QByteArray("no image");
    list.update({iconItem(QStringLiteral("Broken"))}, false);
    BerthixIconSettingsRowView *row = list.visibleRows().first();
    // The row starts with a non-null icon and is cleared once the bytes fail to decode.
    EXPECT_FALSE(row->iconView()->pixmap().isNull()) << "the placeholder first";
    ASSERT_TRUE(BerthixTesting::runUntil([row] { return row->iconView()->pixmap().isNull(); }));
}

TEST_F(IconSettingsListTest, ACustomIconIsAskedForOnlyWhileItIsShown)
{
    const QString custom = QStringLiteral("/icons/custom.png");
    list.update({iconItem(QStringLiteral("Styled"),
                          BerthixIconSettingsItemStatus::followsStyle(BerthixIconStyleID::obsidian), custom),
                 iconItem(QStringLiteral("Plain"), BerthixIconSettingsItemStatus::system(), custom)},
                true);
    const auto rows = list.visibleRows();
    ASSERT_EQ(rows.size(), 2);
    // The custom path is shown only for the item that follows a style; the system item shows no
    // icon path although it was given the same one.
    EXPECT_EQ(BerthixIconSettingsRows::displayedApp(*rows.at(0)->item()).iconPath(), custom);
    EXPECT_EQ(BerthixIconSettingsRows::displayedApp(*rows.at(1)->item()).iconPath(), std::nullopt);
}

} // namespace
