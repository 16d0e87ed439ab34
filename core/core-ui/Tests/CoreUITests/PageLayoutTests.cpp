/*
 * Tests page layouts. Form pages place a content stack in a column inside a scroll view, and
 * QZPageColumn::span works out that column's start and width from the page width and a content
 * layout. Secondary pages stack leading, body and footer views on a form page, and workspace pages
 * fill the space between top and footer views. Expected geometries are written as sums of the
 * default insets, gaps and widths, so a changed token shows up as a geometry failure. A death test
 * checks that invalid metrics stop the program with a message.
 */
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Pages/FormPageView.h>
#include <CoreUI/Pages/SecondaryPageView.h>
#include <CoreUI/Pages/WorkspacePageView.h>

#include <QScrollArea>
#include <QScrollBar>

#include "KitWidgetFixture.h"

namespace {

using PageLayoutTest = CoreUITesting::KitWidgetTest;

// A view of a fixed height.
QWidget *block(int height)
{
    auto *view = new QWidget;
    view->setFixedHeight(height);
    return view;
}

TEST_F(PageLayoutTest, FormColumnKeepsItsWidthAndInsets)
{
    struct Case
    {
        int pageWidth;
        QZFormPageAlignment alignment;
        int x;
        int width;
    };
    // Defaults give a 640 column with 24 insets: a 1000 page centres it at (1000 − 640) / 2 = 180,
    // while a 400 page shrinks it to 400 − 48 = 352 at x 24.
    const Case table[] = {
        {400, QZFormPageAlignment::centered, 24, 352},   {400, QZFormPageAlignment::leading, 24, 352},
        {688, QZFormPageAlignment::centered, 24, 640},   {688, QZFormPageAlignment::leading, 24, 640},
        {1000, QZFormPageAlignment::centered, 180, 640}, {1000, QZFormPageAlignment::leading, 24, 640},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(testing::Message() << row.pageWidth
                                        << (row.alignment == QZFormPageAlignment::leading ? " leading" : " centred"));
        QZFormPageView page({block(40), block(60)},
                            QZFormPageMetrics(std::nullopt, std::nullopt, std::nullopt, std::nullopt, row.alignment));
        page.resize(row.pageWidth, 600);
        page.show();
        const QRect column = page.contentStack()->geometry();
        EXPECT_EQ(column.x(), row.x);
        EXPECT_EQ(column.width(), row.width);
        EXPECT_EQ(column.y(), 24);
        // The two blocks plus one 24 gap between them.
        EXPECT_EQ(column.height(), 40 + 24 + 60);
        EXPECT_FALSE(page.scrollView()->verticalScrollBar()->isVisible());
    }
}

TEST_F(PageLayoutTest, TallFormContentScrollsWithInsetsAboveAndBelow)
{
    QZFormPageView page({block(500), block(500)});
    page.resize(700, 600);
    page.show();
    QScrollBar *bar = page.scrollView()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // 24 above, between and below the two blocks: 1072 in all, so scrolling reaches the bottom
    // inset.
    const int documentHeight = 24 + 500 + 24 + 500 + 24;
    EXPECT_EQ(page.documentView()->height(), documentHeight);
    EXPECT_EQ(bar->maximum(), documentHeight - page.scrollView()->viewport()->height());
    EXPECT_EQ(page.contentStack()->geometry().bottom() + 1, documentHeight - 24);
    EXPECT_EQ(page.scrollView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(PageLayoutTest, ColumnSpanTable)
{
    struct Case
    {
        int pageWidth;
        qreal maximum;
        qreal inset;
        QZFormPageAlignment alignment;
        std::pair<int, int> span;
    };
    // With maximum 1280 and inset 32, a 1400 page centres at (1400 − 1280) / 2 = 60 and an 800
    // page narrows to 800 − 64 = 736. A 40 page leaves no width and starts at 20, half the page.
    const Case table[] = {
        {1400, 1280, 32, QZFormPageAlignment::centered, {60, 1280}},
        {1400, 1280, 32, QZFormPageAlignment::leading, {32, 1280}},
        {800, 1280, 32, QZFormPageAlignment::centered, {32, 736}},
        {40, 640, 24, QZFormPageAlignment::centered, {20, 0}},
    };
    for (const Case &row : table)
        EXPECT_EQ(QZPageColumn::span(row.pageWidth, QZPageContentLayout(row.maximum, row.inset, row.alignment)),
                  row.span)
            << row.pageWidth;
}

TEST_F(PageLayoutTest, SecondaryPageStacksLeadingBodyAndFooterSpaciously)
{
    QWidget *leading = block(30);
    QWidget *body = block(50);
    QWidget *footer = block(20);
    QZSecondaryPageView page(leading, {body}, footer);
    page.resize(800, 600);
    page.show();
    EXPECT_EQ(page.objectName(), QStringLiteral("QZSecondaryPage"));
    EXPECT_EQ(page.transitionContentView(), page.formPage());
    EXPECT_EQ(page.pageContentLayout(), QZFormPageMetrics().pageContentLayout());
    // Leading, body and footer are separated by the spacious token. A page without leading or
    // footer instead uses the form's content spacing between body views.
    const int spacious = qRound(QZUIDesignTokens::system().atom().layout.spacious);
    EXPECT_EQ(body->y() - leading->geometry().bottom() - 1, spacious);
    EXPECT_EQ(footer->y() - body->geometry().bottom() - 1, spacious);

    QWidget *first = block(30);
    QWidget *second = block(30);
    QZSecondaryPageView plain(nullptr, {first, second}, nullptr);
    plain.resize(800, 600);
    plain.show();
    EXPECT_EQ(second->y() - first->geometry().bottom() - 1, qRound(QZFormPageMetrics().contentSpacing));
}

TEST_F(PageLayoutTest, WorkspaceContentFillsBetweenTopAndFooter)
{
    QWidget *top = block(40);
    auto *content = new QWidget;
    QWidget *footer = block(30);
    const QZWorkspacePageMetrics metrics;
    QZWorkspacePageView page(top, content, footer, metrics);
    page.resize(1500, 700);
    page.show();
    EXPECT_EQ(page.transitionContentView()->objectName(), QStringLiteral("CoreWorkspaceTransitionContent"));
    // The 1280 column is centred on 1500 at 110. Content starts below the 24 inset, the 40 top and
    // a 16 gap, and ends above a 16 gap, the 30 footer and the bottom 24 inset.
    EXPECT_EQ(content->geometry(), QRect(110, 24 + 40 + 16, 1280, 700 - 24 - 40 - 16 - 16 - 30 - 24));
    EXPECT_EQ(footer->geometry().bottom() + 1, 700 - 24);

    auto *alone = new QWidget;
    QZWorkspacePageView bare(
        nullptr, alone, nullptr,
        QZWorkspacePageMetrics(std::nullopt, std::nullopt, std::nullopt, std::nullopt, QZFormPageAlignment::leading));
    bare.resize(900, 500);
    bare.show();
    // With no top or footer and leading alignment, the content takes the whole page less 32 on
    // each side and 24 above and below.
    EXPECT_EQ(alone->geometry(), QRect(32, 24, 900 - 64, 500 - 48));
}

class PageMetricsDeathTest : public ::testing::Test
{
protected:
    // A fresh process per death test keeps the program's threads out of the forked child.
    PageMetricsDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PageMetricsDeathTest, InvalidMetricsStopTheProgram)
{
    // gtest matches each message as a regular expression that only has to occur in the output.
    EXPECT_DEATH(QZWorkspacePageMetrics(0.0), "wider than 0");
    EXPECT_DEATH(QZWorkspacePageMetrics(std::nullopt, std::nullopt, -1.0), "must not be negative");
    EXPECT_DEATH(QZFormPageMetrics(-5.0).pageContentLayout(), "content width");
}

} // namespace
