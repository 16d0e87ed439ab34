/*
 * Exercises the hidden-items tray, a horizontal row of cards that each stand for one draft dock
 * item. The tests check that the height hint follows the live design tokens. They check card
 * subtitles and button enabling, and that button callbacks carry each card's draft index. They
 * also check how a drop under the pointer becomes a move callback, which drags are refused, that
 * an empty update clears the row, and that icons are loaded through the image provider.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QToolButton>

#include <CoreUI/Design/LiveDesign.h>
#include <TestSupport/EventLoop.h>

#include <BerthixUI/DockStrip/DockDragSupport.h>
#include <BerthixUI/HiddenItems/HiddenDockItemCardView.h>
#include <BerthixUI/HiddenItems/HiddenDockItemsView.h>

#include "FakeImageProvider.h"
#include "StripFixtures.h"

namespace {

using namespace BerthixUITesting;

// Names cards by their position in the list, cycling Mail, Maps, Notes and Clock, and not by draft
// index. For example, hidden({2, 5, 9}) gives Mail at 2, Maps at 5 and Notes at 9. The running-app
// and request expectations below rely on these names' bundle identifiers.
QList<BerthixHiddenDockItemSnapshot> hidden(std::initializer_list<qsizetype> draftIndices)
{
    QList<BerthixHiddenDockItemSnapshot> items;
    const char *names[] = {"Mail", "Maps", "Notes", "Clock"};
    for (const qsizetype draftIndex : draftIndices) {
        const QString name = QString::fromUtf8(names[items.size() % 4]);
        items.append({name, BerthixDockLayoutItem::fromApp(app(name)), draftIndex});
    }
    return items;
}

// Packs a Mail payload into drag data through the same helper the real drag uses. The source
// defaults to hiddenDraftTray, the only source the tray accepts in these tests.
std::unique_ptr<QMimeData> trayDrag(std::optional<qint64> sourceIndex,
                                    BerthixDockDragSource source = BerthixDockDragSource::hiddenDraftTray)
{
    return BerthixDockDragSupport::pasteboardItem(BerthixDockDragPayload(
        BerthixDockLayoutItem::fromApp(app(QStringLiteral("Mail"))), source, sourceIndex, std::nullopt));
}

// The tray is 800 points wide at its hinted height, and every move-to-index callback is recorded
// as a (from, to) pair.
class HiddenDockItemsViewTest : public ::testing::Test
{
protected:
    HiddenDockItemsViewTest()
    {
        tray.resize(800, tray.sizeHint().height());
        tray.onMoveItemToIndex = [this](qsizetype from, qsizetype to) { moves.append({from, to}); };
    }

    BerthixHiddenDockItemsView tray;
    QList<std::pair<qsizetype, qsizetype>> moves;
};

TEST_F(HiddenDockItemsViewTest, AsksForItsHeightFromTheLiveTokens)
{
    // Width -1 means no preferred width. The final 54 matches the card height seen in the geometry
    // check below.
    EXPECT_EQ(tray.sizeHint().height(), 16 + 3 * 4 + 54);
    EXPECT_EQ(tray.sizeHint().width(), -1);
    // While this scoped design is alive the height hint changes, so the view reads the tokens on
    // each sizeHint call rather than caching them at construction.
    const CorvaneCoreUI::ScopedCoreUIDesign design(QZUIDesignTokens(
        QZColorTokens::system(), QZTypographyTokens::system(),
        QZSpacingTokens{.tight = 2, .compact = 3, .standard = 5, .spacious = 7}, QZShapeTokens::system(),
        QZStrokeTokens::system(),
        QZIconTokens{.compact = 10, .small = 20, .standard = 22, .large = 24, .prominent = 30, .hero = 40}));
    EXPECT_EQ(tray.sizeHint().height(), 20 + 3 * 2 + 54);
}

// The subtitle shows draft index + 1, so index 2 is "Position 3", and " · Running" is appended for
// a running bundle. Left is disabled only at index 0, and right is disabled at the last index, 9
// of a draft of 10.
TEST_F(HiddenDockItemsViewTest, CardsShowDraftPositionsAndBoundMoves)
{
    tray.update(hidden({2, 5, 9}), 10, {QStringLiteral("com.example.maps")});
    const QList<BerthixHiddenDockItemCardView *> &cards = tray.cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->subtitle(), QStringLiteral("Position 3"));
    EXPECT_EQ(cards[1]->subtitle(), QStringLiteral("Position 6 · Running"));
    EXPECT_EQ(cards[2]->subtitle(), QStringLiteral("Position 10"));
    EXPECT_EQ(cards[0]->title(), QStringLiteral("Mail"));
    for (const BerthixHiddenDockItemCardView *card : cards)
        EXPECT_TRUE(card->leftButton().isEnabled());
    EXPECT_TRUE(cards[1]->rightButton().isEnabled());
    EXPECT_FALSE(cards[2]->rightButton().isEnabled());
    // Card 1 starts at 218 with width 210, so cards step by 218 points. This gives the middles
    // 105, 323 and 541 used by the drop test.
    EXPECT_EQ(cards[1]->geometry(), QRect(218, 0, 210, 54));

    tray.update(hidden({0}), 10, {});
    EXPECT_FALSE(tray.cards()[0]->leftButton().isEnabled());
}

// Buttons report the card's draft index, not its place in the row. The second card has draft index
// 5, so its buttons report "move 5 0" and "move 5 1".
TEST_F(HiddenDockItemsViewTest, ButtonsReportTheCardsDraftIndex)
{
    QStringList calls;
    tray.onMoveItem = [&calls](qsizetype index, BerthixMoveDirection direction) {
        calls.append(QStringLiteral("move %1 %2").arg(index).arg(direction == BerthixMoveDirection::left ? 0 : 1));
    };
    tray.onRemoveItem = [&calls](qsizetype index) { calls.append(QStringLiteral("remove %1").arg(index)); };
    tray.update(hidden({2, 5}), 10, {});
    tray.cards()[1]->leftButton().click();
    tray.cards()[1]->rightButton().click();
    tray.cards()[0]->removeButton().click();
    EXPECT_EQ(calls, texts({"move 5 0", "move 5 1", "remove 2"}));
}

// A drop aims at the gap before the first card whose middle lies past the pointer. At x 50 that is
// the gap before index 2, giving 9→2. At x 400 it is the gap before index 9, giving 2→9. At x 700,
// past every middle, the target is the draft count 10.
TEST_F(HiddenDockItemsViewTest, DropsMoveTheCardToTheGapUnderThePointer)
{
    tray.update(hidden({2, 5, 9}), 10, {});
    // Card middles lie at 105, 323 and 541.
    EXPECT_TRUE(tray.performDrop(trayDrag(9).get(), QPointF(50, 20), true));
    EXPECT_TRUE(tray.performDrop(trayDrag(2).get(), QPointF(400, 20), true));
    EXPECT_TRUE(tray.performDrop(trayDrag(2).get(), QPointF(700, 20), true));
    EXPECT_EQ(moves, (QList<std::pair<qsizetype, qsizetype>>{{9, 2}, {2, 9}, {2, 10}}));
}

// Refused drags come from another process, from another source, carry no source index, or have an
// index of 12, outside a 10-item draft. acceptsDrag and performDrop must agree on each case.
TEST_F(HiddenDockItemsViewTest, RefusesDropsItDidNotStart)
{
    tray.update(hidden({2, 5}), 10, {});
    struct Case
    {
        const char *name;
        std::unique_ptr<QMimeData> data;
        bool fromThisProcess;
    };
    Case cases[] = {
        {"another program", trayDrag(2), false},
        {"the dock picture", trayDrag(2, BerthixDockDragSource::dockPreview), true},
        {"the app grid", trayDrag(std::nullopt, BerthixDockDragSource::appGrid), true},
        {"no source index", trayDrag(std::nullopt), true},
        {"an index outside the draft", trayDrag(12), true},
    };
    for (const Case &drop : cases) {
        SCOPED_TRACE(drop.name);
        EXPECT_FALSE(tray.acceptsDrag(drop.data.get(), drop.fromThisProcess));
        EXPECT_FALSE(tray.performDrop(drop.data.get(), QPointF(10, 10), drop.fromThisProcess));
    }
    // Once the row holds no cards, even a drag that passes every check above is refused, and no
    // move is ever reported.
    tray.update({}, 10, {});
    EXPECT_FALSE(tray.performDrop(trayDrag(2).get(), QPointF(10, 10), true));
    EXPECT_TRUE(moves.isEmpty());
}

// Four cards are wider than the 800-point view. An empty update must delete the card widgets from
// the document, not just drop them from cards(), and must shrink the document back.
TEST_F(HiddenDockItemsViewTest, AnEmptyUpdateClearsTheRow)
{
    tray.update(hidden({1, 2, 3, 4}), 10, {});
    EXPECT_GT(tray.document().width(), 800);
    tray.update({}, 10, {});
    EXPECT_TRUE(tray.cards().isEmpty());
    EXPECT_TRUE(tray.document().findChildren<BerthixHiddenDockItemCardView *>().isEmpty());
    EXPECT_LE(tray.document().width(), 800);
}

// The fake provider answers with a red PNG by default. runUntil spins the event loop until the
// asynchronous load reaches the card, and exactly one request is made for the single card.
TEST_F(HiddenDockItemsViewTest, CardsTakeTheirIconFromTheProvider)
{
    FakeImageProvider images;
    tray.imageProvider = images.provider();
    tray.update(hidden({2}), 10, {});
    const BerthixHiddenDockItemCardView *card = tray.cards()[0];
    ASSERT_TRUE(BerthixTesting::runUntil([card] { return card->icon().pixelColor(4, 4) == QColor(Qt::red); }));
    EXPECT_EQ(images.state().requests, texts({"com.example.mail"}));
}

} // namespace
