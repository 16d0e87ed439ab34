/*
 * Checks how the popup selector picks its starting item, when it reports a choice through
 * onChange, and what name it gives assistive technology. The shared fruit list repeats an id,
 * which the tests use to show that the first matching item wins. Each rule is checked both at
 * construction and through update.
 */
#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/PopupSelector.h>

#include <QComboBox>
#include <QTest>

#include "KitWidgetFixture.h"

namespace {

using PopupSelectorTest = CoreUITesting::KitWidgetTest;

// The id "b" appears twice on purpose: both items still become rows of the popup, and a lookup by
// that id lands on the first one, at index 1.
const QList<QZSelectionOption> fruit{{QStringLiteral("a"), QStringLiteral("Apple")},
                                     {QStringLiteral("b"), QStringLiteral("Banana")},
                                     {QStringLiteral("b"), QStringLiteral("Second banana")}};

TEST_F(PopupSelectorTest, SelectsTheGivenIdElseTheFirstOptionElseNothing)
{
    struct Case
    {
        const char *name;
        QList<QZSelectionOption> options;
        std::optional<QString> selectedID;
        std::optional<QString> expected;
        int expectedIndex;
    };
    // Each row pairs the id asked for with the id the selector reports and the popup row that must
    // be current, where -1 means no row.
    const Case table[] = {
        {"given id", fruit, QStringLiteral("b"), QStringLiteral("b"), 1},
        {"no id takes the first", fruit, std::nullopt, QStringLiteral("a"), 0},
        {"unknown id", fruit, QStringLiteral("z"), std::nullopt, -1},
        {"no options", {}, std::nullopt, std::nullopt, -1},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        QZPopupSelector made(QString(), row.options, row.selectedID, std::nullopt);
        EXPECT_EQ(made.selectedID(), row.expected);
        EXPECT_EQ(made.popup()->currentIndex(), row.expectedIndex);

        // update rebuilds from scratch by the same rule.
        QZPopupSelector updated(QString(), {{QStringLiteral("x"), QStringLiteral("X")}}, std::nullopt, std::nullopt);
        updated.update(QString(), row.options, row.selectedID, std::nullopt);
        EXPECT_EQ(updated.popup()->count(), row.options.size());
        EXPECT_EQ(updated.selectedID(), row.expected);
    }
}

TEST_F(PopupSelectorTest, OnlyTheUsersPickCallsOnChangeAlsoForTheSelectedItem)
{
    QZPopupSelector made(QStringLiteral("Fruit"), fruit, QStringLiteral("a"), QStringLiteral("Pick one."));
    QStringList heard;
    made.onChange = [&](const QString &id) { heard.append(id); };

    made.setSelectedID(QStringLiteral("b"));
    // Setting the id in code and rebuilding through update are not the user's choice, so nothing
    // is heard.
    made.update(QStringLiteral("Fruit"), fruit, QStringLiteral("a"), std::nullopt);
    EXPECT_TRUE(heard.isEmpty());

    auto *popup = made.findChild<QComboBox *>(QStringLiteral("QZPopupSelector.Popup"));
    ASSERT_NE(popup, nullptr);
    // The key press moves from Apple to Banana. It and the activation re-sent for that same
    // current item each reach onChange, giving two "b" entries.
    QTest::keyClick(popup, Qt::Key_Down);
    Q_EMIT popup->activated(popup->currentIndex());
    EXPECT_EQ(heard, (QStringList{QStringLiteral("b"), QStringLiteral("b")}));

    // Ids repeat: the first item carrying one is the one selected.
    made.setSelectedID(QStringLiteral("b"));
    EXPECT_EQ(popup->currentIndex(), 1);
    made.setSelectedID(std::nullopt);
    EXPECT_EQ(made.selectedID(), std::nullopt);
}

TEST_F(PopupSelectorTest, SpeaksItsTitleElseTheFirstOptionsAndShowsTheContainersTexts)
{
    QZPopupSelector made(QStringLiteral("Fruit"), fruit, std::nullopt, QStringLiteral("Pick one."),
                         QZInputState::normal(), false);
    EXPECT_EQ(made.popup()->accessibleName(), QStringLiteral("Fruit"));
    EXPECT_FALSE(made.popup()->isEnabled());
    EXPECT_EQ(made.container()->helper(), QStringLiteral("Pick one."));

    // With no title, the first option's title becomes the spoken name. With no enabled argument,
    // update leaves the control enabled again.
    made.update(QString(), fruit, std::nullopt, std::nullopt);
    EXPECT_EQ(made.popup()->accessibleName(), QStringLiteral("Apple"));
    EXPECT_TRUE(made.popup()->isEnabled());
    made.update(QString(), {}, std::nullopt, std::nullopt);
    EXPECT_EQ(made.popup()->accessibleName(), QString());
}

} // namespace
