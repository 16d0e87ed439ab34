/*
 * Checks the item capability flags and the resolver that picks them from an item kind, a display
 * context, a display mode, whether the item is in the dock and its edit behavior. Expected
 * capability sets are written as raw bit masks. The first test fixes each option's bit, so a mask
 * such as 1197 reads as the options whose bits add up to it. The tables run both application kinds
 * and both separator kinds and expect the same mask within each group.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/ItemCapabilities.h>

using Caps = BerthixItemCapabilities;
using Kind = BerthixDockItemKind;
using Context = BerthixItemDisplayContext;
using Mode = BerthixItemDisplayMode;
using Behavior = BerthixDockItemEditBehavior;

namespace {

const Kind applications[] = {Kind::app, Kind::systemApp};
const Kind separators[] = {Kind::smallSeparator, Kind::largeSeparator};
const Behavior behaviors[] = {Behavior::editable, Behavior::pinnable, Behavior::locked};

// One row for each context and mode pair. It gives the mask an application gets when it is not in
// the dock, and the mask every separator gets.
struct BaseRow
{
    Context context;
    Mode mode;
    std::int64_t application;
    std::int64_t separator;
};

// For example, appGrid edit gives applications 1197: runningDot 1, nameLabel 4, wiggleOnEdit 8,
// draggable 32, addToDock 128 and addBadge 1024. Separators get 1188, the same set without
// runningDot and wiggleOnEdit.
const BaseRow baseRows[] = {
    {Context::appGrid, Mode::view, 7, 4},       {Context::appGrid, Mode::edit, 1197, 1188},
    {Context::dockPreview, Mode::view, 775, 0}, {Context::dockPreview, Mode::edit, 2925, 2152},
    {Context::stylePreview, Mode::view, 7, 0},  {Context::stylePreview, Mode::edit, 7, 0},
};

TEST(ItemCapabilities, OptionsAreBitsAndAListIsTheirUnion)
{
    const Caps options[] = {Caps::runningDot,    Caps::hoverAnimation, Caps::nameLabel, Caps::wiggleOnEdit,
                            Caps::dimWhenInDock, Caps::draggable,      Caps::deletable, Caps::addToDock,
                            Caps::contextMenu,   Caps::changeIcon,     Caps::addBadge,  Caps::deleteBadge,
                            Caps::lockBadge};
    // Options are consecutive powers of two in list order, from runningDot at 1 up to lockBadge at
    // 4096.
    std::int64_t bit = 1;
    for (const Caps option : options) {
        EXPECT_EQ(option.rawValue(), bit);
        bit <<= 1;
    }
    // nameLabel 4 plus draggable 32 gives 36.
    EXPECT_EQ((Caps{Caps::nameLabel, Caps::draggable}), Caps(36));
    EXPECT_EQ(Caps{}.rawValue(), 0);
    // 2925 has deletable 64 but not lockBadge 4096, so removing both clears only 64, giving 2861.
    EXPECT_EQ(Caps(2925).subtracting({Caps::deletable, Caps::lockBadge}), Caps(2861));
    EXPECT_TRUE(Caps(1197).contains({Caps::addToDock, Caps::addBadge}));
    EXPECT_FALSE(Caps(1197).contains(Caps::deletable));
}

TEST(ItemCapabilities, BaseTableIgnoresEditBehaviorOutsideTheEditedDockPreview)
{
    for (const BaseRow &row : baseRows) {
        for (const Behavior behavior : behaviors) {
            // The edited dock preview is the only row where behavior matters, and it has its own
            // test.
            if (row.context == Context::dockPreview && row.mode == Mode::edit)
                continue;
            SCOPED_TRACE(testing::Message() << "context " << int(row.context) << " mode " << int(row.mode)
                                            << " behavior " << int(behavior));
            for (const Kind kind : applications) {
                // In grid edit, an application already in the dock gets 53 instead of 1197. That
                // is runningDot, nameLabel, dimWhenInDock 16 and draggable, without the add
                // options.
                const bool gridEdit = row.context == Context::appGrid && row.mode == Mode::edit;
                EXPECT_EQ(BerthixItemCapabilityResolver::capabilities(kind, row.context, row.mode, false, behavior),
                          Caps(row.application));
                // In the app grid's edit mode an application already in the layout is dimmed instead.
                EXPECT_EQ(BerthixItemCapabilityResolver::capabilities(kind, row.context, row.mode, true, behavior),
                          Caps(gridEdit ? 53 : row.application));
            }
            for (const Kind kind : separators) {
                // Separators resolve the same whether or not they are in the dock.
                for (const bool isInDock : {false, true}) {
                    EXPECT_EQ(
                        BerthixItemCapabilityResolver::capabilities(kind, row.context, row.mode, isInDock, behavior),
                        Caps(row.separator));
                }
            }
        }
    }
}

TEST(ItemCapabilities, EditedDockPreviewFollowsTheEditBehavior)
{
    // editable gives applications 2925, which holds deletable and deleteBadge. pinnable gives
    // 1957, which trades wiggleOnEdit, deletable and deleteBadge for addToDock and addBadge.
    // locked gives 4869: only runningDot, nameLabel, contextMenu, changeIcon and lockBadge. A
    // locked separator gets lockBadge 4096 alone.
    const struct
    {
        Behavior behavior;
        std::int64_t application;
        std::int64_t separator;
    } cases[] = {
        {Behavior::editable, 2925, 2152},
        {Behavior::pinnable, 1957, 1184},
        {Behavior::locked, 4869, 4096},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.behavior));
        // In the edited dock preview, the mask does not depend on being in the dock.
        for (const bool isInDock : {false, true}) {
            for (const Kind kind : applications) {
                EXPECT_EQ(BerthixItemCapabilityResolver::capabilities(kind, Context::dockPreview, Mode::edit, isInDock,
                                                                      c.behavior),
                          Caps(c.application));
            }
            for (const Kind kind : separators) {
                EXPECT_EQ(BerthixItemCapabilityResolver::capabilities(kind, Context::dockPreview, Mode::edit, isInDock,
                                                                      c.behavior),
                          Caps(c.separator));
            }
        }
    }
    // The defaults: not in the layout, editable.
    EXPECT_EQ(BerthixItemCapabilityResolver::capabilities(Kind::app, Context::dockPreview, Mode::edit), Caps(2925));
    // With the defaults, grid edit gives the base row's 1197.
    EXPECT_EQ(BerthixItemCapabilityResolver::capabilities(Kind::app, Context::appGrid, Mode::edit), Caps(1197));
}

TEST(ItemCapabilities, KindsOfApplicationsAreApps)
{
    EXPECT_TRUE(isApp(Kind::app));
    EXPECT_TRUE(isApp(Kind::systemApp));
    EXPECT_FALSE(isApp(Kind::smallSeparator));
    EXPECT_FALSE(isApp(Kind::largeSeparator));
}

} // namespace
