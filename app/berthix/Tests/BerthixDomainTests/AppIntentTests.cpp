/*
 * Tests that BerthixAppIntent equality tells apart both the case and its payload, and that each
 * factory stores its payload as given. Texts inside payloads are compared by canonical
 * equivalence, so composed and decomposed spellings of one name make equal intents.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/AppIntent.h>

#include "LayoutFixtures.h"

using namespace BerthixLayoutTesting;
using namespace Qt::StringLiterals;
using Intent = BerthixAppIntent;

namespace {

// Each factory appears at least once, and several appear twice with differing payloads, so the
// pair loop below checks the case and the payload separately.
TEST(AppIntent, EqualOnlyForTheSameCaseWithEqualPayloads)
{
    // A second item for addItem, which the loop requires to be unequal to tile(u"A"_s).
    const BerthixDockLayoutItem withIcon = BerthixDockLayoutItem::fromApp(app(u"A"_s, u"/i.icns"_s));
    // Every case once, with payloads no other entry shares.
    const QList<Intent> distinct{
        Intent::setHideNonRunning(true),
        Intent::setHideNonRunning(false),
        Intent::setGridSortMode(BerthixSortMode::color),
        Intent::setGridSortMode(BerthixSortMode::recent),
        Intent::sortDockDraft(BerthixSortMode::color),
        Intent::addItem(tile(u"A"_s)),
        Intent::addItem(withIcon),
        Intent::insertItem(tile(u"A"_s), 2),
        Intent::pinItem(tile(u"A"_s), 2),
        Intent::insertItem(tile(u"A"_s), 3),
        Intent::removeItem(2),
        Intent::moveItem(2, BerthixMoveDirection::left),
        Intent::moveItem(2, BerthixMoveDirection::right),
        Intent::moveItemToIndex(1, 3),
        Intent::moveItemToIndex(3, 1),
        Intent::setCustomIcon(u"A"_s, u"/i.png"_s),
        Intent::resetCustomIcon(u"A"_s),
        Intent::createProfile(u"P"_s),
        Intent::deleteProfile(u"P"_s),
        Intent::switchProfile(u"P"_s),
        Intent::renameProfile(u"P"_s, u"Q"_s),
        Intent::renameProfile(u"Q"_s, u"P"_s),
        Intent::setSearchQuery(u"P"_s),
        Intent::setSearchQuery(u" P"_s),
        Intent::addScanPath(u"/P"_s),
        Intent::removeScanPath(u"/P"_s),
        Intent::openAccount(),
        Intent::openSettings(),
        Intent::openFeedback(),
        Intent::quit(),
        Intent::beginEditing(),
        Intent::saveLayout(),
        Intent::cancelEditing(),
        Intent::openIconSettings(),
        Intent::openScanPaths(),
        Intent::deleteActiveProfile(),
        Intent::undoDeleteProfile(),
    };
    // Every ordered pair is compared. The diagonal checks that equality is reflexive. The other
    // pairs must all be unequal, and that includes insertItem and pinItem with identical payloads,
    // so the case counts as well as the payload. It also includes "P" and " P" for setSearchQuery,
    // so spaces are not trimmed.
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        for (qsizetype j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct.at(i) == distinct.at(j), i == j) << i << " against " << j;
    }
}

TEST(AppIntent, CarriesItsPayloadAsGiven)
{
    const Intent rename = Intent::renameProfile(u"Old"_s, u" New "_s);
    // std::get_if returns null when the variant holds another case. The ASSERT stops the test
    // before that null is dereferenced.
    const auto *payload = std::get_if<Intent::RenameProfile>(&rename.value());
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->name, u"Old"_s);
    EXPECT_EQ(payload->newName, u" New "_s);

    const Intent pin = Intent::pinItem(spacer(), 4);
    const auto *pinned = std::get_if<Intent::PinItem>(&pin.value());
    ASSERT_NE(pinned, nullptr);
    EXPECT_EQ(pinned->item, spacer());
    EXPECT_EQ(pinned->at, 4);

    // Canonically equivalent texts are equal payloads.
    const QString cafe = u"Café"_s;
    // The NFD form spells é as e plus a combining accent. It differs in code units but must still
    // make an equal intent. setCustomIcon is checked this way on its first argument only.
    EXPECT_EQ(Intent::createProfile(cafe), Intent::createProfile(cafe.normalized(QString::NormalizationForm_D)));
    EXPECT_EQ(Intent::setCustomIcon(cafe, cafe),
              Intent::setCustomIcon(cafe.normalized(QString::NormalizationForm_D), cafe));
}

} // namespace
