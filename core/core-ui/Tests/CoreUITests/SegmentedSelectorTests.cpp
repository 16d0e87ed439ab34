#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Style/NativeControlHostView.h>

#include <QTest>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;

namespace {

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
    const std::pair<std::optional<QString>, std::optional<QString>> table[] = {
        {std::nullopt, QStringLiteral("a")},
        {QStringLiteral("c"), QStringLiteral("c")},
        {QStringLiteral("x"), std::nullopt},
    };
    for (const auto &[given, shown] : table) {
        const auto made = selector(given);
        EXPECT_EQ(made->selectedID(), shown) << given.value_or(QStringLiteral("none")).toStdString();
        EXPECT_EQ(made->segmented()->selectedIndex() >= 0, shown.has_value());
    }
}

TEST_F(SegmentedSelectorTest, AUserClickCallsOnChangeOnceAndSettingTheIdCallsNothing)
{
    const auto made = selector(std::nullopt);
    made->show();
    QZSegmentedControl *control = made->segmented();
    const QPoint onB = QPoint(control->width() / 2, control->height() / 2);
    QTest::mouseClick(control, Qt::LeftButton, {}, onB);
    EXPECT_EQ(changes, QStringList{QStringLiteral("b")});
    made->setSelectedID(QStringLiteral("c"));
    made->setSelectedID(QStringLiteral("x"));
    made->update(QStringLiteral("Mode"), options({u"a", u"b"}), QStringLiteral("a"), std::nullopt);
    EXPECT_EQ(changes, QStringList{QStringLiteral("b")});
}

TEST_F(SegmentedSelectorTest, ArrowKeysSelectTheNeighbourAsAUserChoice)
{
    const auto made = selector(QStringLiteral("b"));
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
    made->update(QStringLiteral("Mode"), options({u"a", u"b"}), std::nullopt, std::nullopt);
    EXPECT_EQ(made->segmented()->titles(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(made->selectedID(), QStringLiteral("a"));
    EXPECT_EQ(made->container(), container);
    EXPECT_EQ(made->nativeHost(), host);
    made->update(QStringLiteral("Mode"), {}, std::nullopt, std::nullopt);
    EXPECT_EQ(made->selectedID(), std::nullopt);
}

TEST_F(SegmentedSelectorTest, AccessibleNameIsTheLabelElseTheTitleElseTheFirstOption)
{
    const auto made = selector(std::nullopt);
    EXPECT_EQ(made->segmented()->accessibleName(), QStringLiteral("Mode"));
    made->update(QString(), options({u"a", u"b"}), std::nullopt, std::nullopt);
    EXPECT_EQ(made->segmented()->accessibleName(), QStringLiteral("A"));
    made->update(QString(), options({u"a"}), std::nullopt, std::nullopt, QZInputState::normal(), true,
                 QStringLiteral("Filter"));
    EXPECT_EQ(made->segmented()->accessibleName(), QStringLiteral("Filter"));
    EXPECT_EQ(made->segmented()->objectName(), QStringLiteral("QZSegmentedSelector.Control"));
}

} // namespace
