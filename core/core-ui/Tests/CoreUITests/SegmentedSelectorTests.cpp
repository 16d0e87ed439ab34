/*
 * Checks the segmented selector: its starting segment, which changes call onChange, how update
 * reuses its parts, its accessible name, and what assistive technology sees and hears. Options are
 * built from one-letter ids whose titles are the upper-case letter. The fixture's selector has
 * three of them and the title "Mode", and it appends every onChange id to changes.
 */
#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Style/NativeControlHostView.h>

#include <QAccessible>
#include <QTest>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;

namespace {

// The title is the id in upper case, so u"a" becomes the option "a" titled "A".
QList<QZSelectionOption> options(std::initializer_list<const char16_t *> ids)
{
    QList<QZSelectionOption> result;
    for (const char16_t *id : ids)
        result.append({QString::fromUtf16(id), QString::fromUtf16(id).toUpper()});
    return result;
}

class SegmentedSelectorTest : public KitWidgetTest
{
protected:
    std::unique_ptr<QZSegmentedSelector> selector(std::optional<QString> selectedID)
    {
        auto made = std::make_unique<QZSegmentedSelector>(QStringLiteral("Mode"), options({u"a", u"b", u"c"}),
                                                          selectedID, std::nullopt);
        made->onChange = [this](const QString &id) { changes.append(id); };
        return made;
    }

    QStringList changes;
};

TEST_F(SegmentedSelectorTest, StartsOnTheGivenIdElseTheFirstAndAnUnknownIdSelectsNothing)
{
    // Each pair is the id given and the id reported: none gives the first option, a known id gives
    // itself, and an unknown id gives nothing.
    const std::pair<std::optional<QString>, std::optional<QString>> table[] = {
        {std::nullopt, QStringLiteral("a")},
        {QStringLiteral("c"), QStringLiteral("c")},
        {QStringLiteral("x"), std::nullopt},
    };
    for (const auto &[given, shown] : table) {
        const auto made = selector(given);
        EXPECT_EQ(made->selectedID(), shown) << given.value_or(QStringLiteral("none")).toStdString();
        // A selected index of 0 or more goes with a reported id, and -1 goes with none.
        EXPECT_EQ(made->segmented()->selectedIndex() >= 0, shown.has_value());
    }
}

TEST_F(SegmentedSelectorTest, AUserClickCallsOnChangeOnceAndSettingTheIdCallsNothing)
{
    const auto made = selector(std::nullopt);
    made->show();
    QZSegmentedControl *control = made->segmented();
    // With three segments across the control, its centre falls on the second one, "b".
    const QPoint onB = QPoint(control->width() / 2, control->height() / 2);
    QTest::mouseClick(control, Qt::LeftButton, {}, onB);
    EXPECT_EQ(changes, QStringList{QStringLiteral("b")});
    // Setting a known or an unknown id and rebuilding through update are all code changes, so
    // changes still holds only the click.
    made->setSelectedID(QStringLiteral("c"));
    made->setSelectedID(QStringLiteral("x"));
    made->update(QStringLiteral("Mode"), options({u"a", u"b"}), QStringLiteral("a"), std::nullopt);
    EXPECT_EQ(changes, QStringList{QStringLiteral("b")});
}

TEST_F(SegmentedSelectorTest, ArrowKeysSelectTheNeighbourAsAUserChoice)
{
    const auto made = selector(QStringLiteral("b"));
    // From b, Right selects c. The second Right, at the last segment, stays on c but is still
    // reported, and Left returns to b.
    QTest::keyClick(made->segmented(), Qt::Key_Right);
    QTest::keyClick(made->segmented(), Qt::Key_Right);
    QTest::keyClick(made->segmented(), Qt::Key_Left);
    EXPECT_EQ(changes, (QStringList{QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("b")}));
}

TEST_F(SegmentedSelectorTest, UpdateWithFewerOptionsDropsSegmentsAndKeepsItsParts)
{
    const auto made = selector(QStringLiteral("c"));
    QZFormControlContainer *container = made->container();
    QZNativeControlHostView *host = made->nativeHost();
    // Since c is gone and no id is given, the first option is taken. The container and native host
    // stay the same objects instead of being rebuilt.
    made->update(QStringLiteral("Mode"), options({u"a", u"b"}), std::nullopt, std::nullopt);
    EXPECT_EQ(made->segmented()->titles(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(made->selectedID(), QStringLiteral("a"));
    EXPECT_EQ(made->container(), container);
    EXPECT_EQ(made->nativeHost(), host);
    // With no options, nothing is selected.
    made->update(QStringLiteral("Mode"), {}, std::nullopt, std::nullopt);
    EXPECT_EQ(made->selectedID(), std::nullopt);
}

TEST_F(SegmentedSelectorTest, AccessibleNameIsTheLabelElseTheTitleElseTheFirstOption)
{
    const auto made = selector(std::nullopt);
    EXPECT_EQ(made->segmented()->accessibleName(), QStringLiteral("Mode"));
    // Without a title, the first option's title, "A", is spoken.
    made->update(QString(), options({u"a", u"b"}), std::nullopt, std::nullopt);
    EXPECT_EQ(made->segmented()->accessibleName(), QStringLiteral("A"));
    // The trailing argument wins over both the title and the first option.
    made->update(QString(), options({u"a"}), std::nullopt, std::nullopt, QZInputState::normal(), true,
                 QStringLiteral("Filter"));
    EXPECT_EQ(made->segmented()->accessibleName(), QStringLiteral("Filter"));
    EXPECT_EQ(made->segmented()->objectName(), QStringLiteral("QZSegmentedSelector.Control"));
}

TEST_F(SegmentedSelectorTest, AssistiveTechnologySeesEverySegmentCheckedOrNotAndHearsEverySelection)
{
    const auto made = selector(QStringLiteral("b"));
    made->show();
    QAccessibleInterface *control = QAccessible::queryAccessibleInterface(made->segmented());
    ASSERT_NE(control, nullptr);
    // The control is a group of radio-button segments, and its value is the title of the selected
    // one.
    EXPECT_EQ(control->role(), QAccessible::Grouping);
    EXPECT_EQ(control->text(QAccessible::Name), QStringLiteral("Mode"));
    EXPECT_EQ(control->text(QAccessible::Value), QStringLiteral("B"));
    ASSERT_EQ(control->childCount(), 3);
    const char *const names[] = {"A", "B", "C"};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(names[index]);
        QAccessibleInterface *segment = control->child(index);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->role(), QAccessible::RadioButton);
        EXPECT_EQ(segment->text(QAccessible::Name), QString::fromLatin1(names[index]));
        EXPECT_TRUE(segment->state().checkable);
        EXPECT_EQ(segment->state().checked, index == 1);
        EXPECT_EQ(segment->parent(), control);
        EXPECT_EQ(control->indexOfChild(segment), index);
        // Hit-testing the centre of each segment must return that same segment, so the
        // accessibility tree and the layout agree.
        EXPECT_EQ(control->childAt(segment->rect().center().x(), segment->rect().center().y()), segment);
    }

    // Records the notifications the bridge sends from here on.
    QZAccessibilityBridge::Recording heard;
    // Three selections follow: Right to c by key, a press action on A, and b set in code.
    QTest::keyClick(made->segmented(), Qt::Key_Right);
    control->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    made->setSelectedID(QStringLiteral("b"));
    using enum QZAccessibilityBridge::Notification;
    const auto item = [&](int index) {
        return QZAccessibilityBridge::Record{
            made->segmented(), checkedChanged, {}, QZAccessibilityBridge::AnnouncementPriority::medium, index};
    };
    const QZAccessibilityBridge::Record value{made->segmented(), valueChanged, {}};
    // Every selection, including one set in code, sends three records: the old segment's checked
    // change, the new segment's, then a value change. Checked changes carry medium priority and
    // the segment index. So Right from b gives 1, 2, value; the press gives 2, 0, value; and the
    // code gives 0, 1, value.
    EXPECT_EQ(heard.records(), (std::vector<QZAccessibilityBridge::Record>{item(1), item(2), value, item(2), item(0),
                                                                           value, item(0), item(1), value}));
    EXPECT_EQ(control->text(QAccessible::Value), QStringLiteral("B"));
    EXPECT_TRUE(control->child(1)->state().checked);
    EXPECT_FALSE(control->child(0)->state().checked);
    // The press action counts as a user choice, while setting b in code does not.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("c"), QStringLiteral("a")})) << "a press is the user's choice";
}

} // namespace
