#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <CoreUI/Components/ActionRowButton.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <TestSupport/Keyboard.h>

#include "KitWidgetFixture.h"

#include <gtest/gtest.h>

namespace {

class ActionPopoverTest : public CoreUITesting::KitWidgetTest
{
protected:
    ActionPopoverTest()
    {
        window.setGeometry(100, 300, 400, 100);
        anchor->setGeometry(50, 40, 100, 24);
        window.show();
        popover.onVisibilityChanged = [this](bool visible) { log.push_back(visible ? "shown" : "closed"); };
    }

    QZActionPopoverItem item(const QString &title, std::function<void()> action)
    {
        return {title, QZSymbolName(u"trash"), std::nullopt, std::move(action)};
    }

    QWidget window;
    QWidget *anchor = new QWidget(&window);
    QZActionPopoverController popover;
    std::vector<std::string> log;
};

} // namespace

TEST_F(ActionPopoverTest, ToggleShowsAndClosesReportingEachChangeOnce)
{
    popover.updateItems({item(QStringLiteral("Rename"), [] {})});
    popover.toggle(anchor);
    EXPECT_TRUE(popover.isShown());
    popover.toggle(anchor);
    EXPECT_FALSE(popover.isShown());
    popover.toggle(anchor);
    popover.close();
    popover.close();
    EXPECT_EQ(log, (std::vector<std::string>{"shown", "closed", "shown", "closed"}));
}

TEST_F(ActionPopoverTest, ChoosingARowClosesThePopoverBeforeItsActionRuns)
{
    std::vector<std::string> ran;
    popover.updateItems(
        {item(QStringLiteral("Same"), [&] { ran.push_back(popover.isShown() ? "first open" : "first"); }),
         item(QStringLiteral("Same"), [&] { ran.push_back("second"); })});
    popover.show(anchor);
    QTest::mouseClick(popover.actionButtons().at(1), Qt::LeftButton);
    popover.show(anchor);
    QTest::mouseClick(popover.actionButtons().at(0), Qt::LeftButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
    EXPECT_FALSE(popover.isShown());

    popover.actionButtons().at(1)->click();
    EXPECT_EQ(ran.back(), "second") << "a closed popover's row still runs its action";
}

// A popover is chosen from as a menu is: Return and Enter choose the row that has the focus, as Space does.
TEST_F(ActionPopoverTest, TheKeysThatChooseAMenuItemChooseTheFocusedRow)
{
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const auto &[key, name] :
         {std::pair{Qt::Key_Return, "Return"}, std::pair{Qt::Key_Enter, "Enter"}, std::pair{Qt::Key_Space, "Space"}}) {
        SCOPED_TRACE(name);
        std::vector<std::string> ran;
        popover.updateItems({item(QStringLiteral("Rename"), [&] { ran.push_back("rename"); }),
                             item(QStringLiteral("Remove"), [&] { ran.push_back("remove"); })});
        popover.show(anchor);
        BerthixKeyboard::pressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), popover.actionButtons().at(1));
        BerthixKeyboard::pressKey(key);
        EXPECT_EQ(ran, (std::vector<std::string>{"remove"}));
        EXPECT_FALSE(popover.isShown());
        popover.close();
    }
}

TEST_F(ActionPopoverTest, OpensAboveItsAnchorAtLeastAsWideAsItWithRowsAcrossItAndFocusesTheFirstRow)
{
    popover.updateItems({item(QStringLiteral("Rename"), [] {}), item(QStringLiteral("Remove"), [] {})});
    popover.show(anchor);
    const QRect anchorFrame(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    EXPECT_EQ(popover.popup()->geometry().bottom() + 1, anchorFrame.top());
    EXPECT_EQ(popover.popup()->width(), 240);
    EXPECT_EQ(popover.actionButtons().front()->width(), 224);
    EXPECT_TRUE(popover.actionButtons().front()->hasFocus()
                || popover.popup()->focusWidget() == popover.actionButtons().front());
    popover.close();

    anchor->setGeometry(50, 40, 300, 24);
    popover.show(anchor, Qt::TopEdge, false);
    EXPECT_EQ(popover.popup()->width(), 300);
    // The rows go across the wider popover, so their highlight and focus ring do.
    for (const QAbstractButton *row : popover.actionButtons()) {
        EXPECT_EQ(row->x(), 8);
        EXPECT_EQ(row->width(), 300 - 8 - 8);
    }
    EXPECT_EQ(popover.popup()->focusWidget(), nullptr);
    popover.close();

    window.move(100, 0);
    popover.show(anchor);
    EXPECT_EQ(popover.popup()->y(), QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()).bottom() + 1)
        << "no room above: below";
}

// A title longer than the popover, as a translation can be, is cut short: the popover and its rows keep their width.
TEST_F(ActionPopoverTest, ALongTitleIsCutShortInsteadOfWideningThePopover)
{
    popover.updateItems({item(QStringLiteral("Abmelden und alle lokal gespeicherten Kontodaten entfernen"), [] {})});
    popover.show(anchor);
    EXPECT_EQ(popover.popup()->width(), 240);
    EXPECT_EQ(popover.actionButtons().front()->width(), 224);
    popover.close();
}

TEST_F(ActionPopoverTest, WithoutRowsItIsOnlyItsInsetsAndFocusesNothing)
{
    popover.show(anchor);
    EXPECT_EQ(popover.popup()->height(), 16);
    EXPECT_EQ(popover.popup()->focusWidget(), nullptr);
}

// The popover is made once and shown again after the appearance changed: its symbols must be drawn in the text colour
// of the appearance in force, as its titles are, and a picture given as the image stays as it was.
TEST_F(ActionPopoverTest, ASymbolRowFollowsALiveSwitchOfTheAppearance)
{
    QPixmap picture(14, 14);
    picture.fill(Qt::red);
    popover.updateItems({item(QStringLiteral("Settings"), [] {}),
                         QZActionPopoverItem(QStringLiteral("Picture"), picture, std::nullopt, [] {})});
    popover.show(anchor);
    const auto symbolInk = [this](std::size_t row) {
        auto *button = static_cast<QZActionRowButton *>(popover.actionButtons().at(row));
        const QImage grab = button->grab().toImage();
        const QRect frame = button->imageRect(button->rect());
        // The darkest and the lightest pixel of the symbol's frame.
        int darkest = 255;
        int lightest = 0;
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x) {
                const int value = QColor(grab.pixel(x, y)).value();
                darkest = std::min(darkest, value);
                lightest = std::max(lightest, value);
            }
        return std::pair(darkest, lightest);
    };
    const auto pictureColor = [this] {
        auto *button = static_cast<QZActionRowButton *>(popover.actionButtons().at(1));
        return QColor(button->grab().toImage().pixel(button->imageRect(button->rect()).center()));
    };
    EXPECT_LT(symbolInk(0).first, 80) << "a dark symbol on the light popover";
    EXPECT_EQ(pictureColor(), QColor(Qt::red));
    popover.close();

    CorvaneCoreUI::setApplicationAppearance(*qApp, CorvaneCoreUI::Appearance::dark);
    popover.show(anchor);
    EXPECT_GT(symbolInk(0).second, 180) << "a light symbol on the dark popover";
    EXPECT_EQ(pictureColor(), QColor(Qt::red));
}

// Without a compositing manager the X server shows a popover's colours as they are painted, whatever their alpha: its
// border must be painted opaque, a light grey on the light popover and not the near-black of a faint translucent ink.
TEST_F(ActionPopoverTest, TheBorderIsPaintedOpaqueInEachAppearance)
{
    popover.updateItems({item(QStringLiteral("Rename"), [] {})});
    for (const auto appearance : {CorvaneCoreUI::Appearance::light, CorvaneCoreUI::Appearance::dark}) {
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        popover.show(anchor);
        const QImage grab = popover.popup()->grab().toImage();
        const QColor edge = grab.pixelColor(0, grab.height() / 2);
        const QColor inside = grab.pixelColor(grab.width() / 2, grab.height() - 2);
        EXPECT_EQ(edge.alpha(), 255);
        EXPECT_LT(std::abs(edge.value() - inside.value()), 60) << "the border stands close to the popover's ground";
        popover.close();
    }
}
