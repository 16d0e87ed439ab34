/*
 * Tests the status item controller against a fake status area that records, in one story, each
 * item shown, each menu popped up and each item removed. The fake's factory keeps the click
 * handler the controller hands it. A test can then click the item directly and see whether the
 * controller runs the primary action or builds and pops up the secondary menu. The tests cover the
 * mapping from tray activation reasons, tinting and unknown symbols, invalidation, and a platform
 * with no tray.
 */
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/StatusItem/StatusItemController.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include "CommandFixtures.h"

#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

using CoreUITests::Story;

namespace {

// The desktop's status area with at most one item, which logs what the controller asks of it.
struct FakeStatusArea
{
    // The single item the fake hands out. It writes into the area it was made for, so the area
    // must outlive it; this holds because each controller is test-local and the area is a fixture
    // member.
    struct Item final : QZStatusItemBackend
    {
        explicit Item(FakeStatusArea &area)
            : area(area)
        {
        }
        // Logs its destruction, which is how the tests see that the controller removed the item.
        ~Item() override { area.log.push_back("removed"); }
        void show(const QIcon &icon, const QZStatusItemPresentation &presentation) override
        {
            area.icon = icon;
            area.presentation = presentation;
            area.log.push_back("show " + presentation.toolTip.toStdString());
        }
        // Takes ownership of the menu and logs only its title; the menu is destroyed when this
        // returns.
        void popUp(std::unique_ptr<QMenu> menu) override
        {
            area.log.push_back("pop up " + menu->title().toStdString());
        }
        FakeStatusArea &area;
    };

    // Returns a factory that captures this, so the area must outlive every controller given it.
    QZStatusItemBackend::Factory factory()
    {
        return [this](QZStatusItemBackend::ClickHandler onClick) {
            // Keeps the latest click handler. After invalidation the handler is still held here
            // and can still be called.
            click = std::move(onClick);
            return std::make_unique<Item>(*this);
        };
    }

    Story log;
    QZStatusItemBackend::ClickHandler click;
    QIcon icon;
    QZStatusItemPresentation presentation;
};

class StatusItemTest : public ::testing::Test
{
protected:
    // Wires the primary action and the menu builder to the log, so the story shows when each runs
    // relative to the item's calls.
    QZStatusItemController makeController(const QZStatusItemBackend::Factory &factory)
    {
        return QZStatusItemController([this] { area.log.push_back("primary"); },
                                      [this] {
                                          area.log.push_back("menu built");
                                          return std::make_unique<QMenu>(QStringLiteral("Status"));
                                      },
                                      factory);
    }

    FakeStatusArea area;
};

// Every field except the symbol and the tint is fixed, so two presentations compare equal exactly
// when these two agree.
QZStatusItemPresentation presentation(QString symbol, std::optional<QColor> tint = std::nullopt)
{
    return {.systemSymbolName = std::move(symbol),
            .imageAccessibilityDescription = QStringLiteral("Berthix"),
            .toolTip = QStringLiteral("Dock in sync"),
            .accessibilityLabel = QStringLiteral("Berthix"),
            .accessibilityHelp = QStringLiteral("Shows the dock"),
            .accessibilityValue = QStringLiteral("In sync"),
            .contentTintColor = tint};
}

// The colour of the symbol's drawn pixels.
QColor symbolColor(const QIcon &icon)
{
    // Scans rows top to bottom and returns the first pixel with alpha 255, skipping partly
    // transparent edges. An icon with no such pixel gives an invalid QColor.
    const QImage image = icon.pixmap(32).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255)
                return image.pixelColor(x, y);
        }
    }
    return {};
}

TEST(StatusItemInteractionTest, OnlyAContextClickOpensTheMenu)
{
    // A missing reason and every reason except Context map to the primary action.
    const std::pair<std::optional<QSystemTrayIcon::ActivationReason>, QZStatusItemInteraction> cases[] = {
        {std::nullopt, QZStatusItemInteraction::performPrimaryAction},
        {QSystemTrayIcon::Trigger, QZStatusItemInteraction::performPrimaryAction},
        {QSystemTrayIcon::DoubleClick, QZStatusItemInteraction::performPrimaryAction},
        {QSystemTrayIcon::MiddleClick, QZStatusItemInteraction::performPrimaryAction},
        {QSystemTrayIcon::Unknown, QZStatusItemInteraction::performPrimaryAction},
        {QSystemTrayIcon::Context, QZStatusItemInteraction::showSecondaryMenu},
    };
    for (const auto &[reason, interaction] : cases) {
        // A missing reason is traced as -1.
        SCOPED_TRACE(reason ? int(*reason) : -1);
        EXPECT_EQ(statusItemInteraction(reason), interaction);
    }
}

TEST_F(StatusItemTest, ContextClickBuildsTheMenuForThatClickAndOtherClicksRunThePrimaryAction)
{
    QZStatusItemController controller = makeController(area.factory());
    ASSERT_TRUE(controller.isAvailable());
    area.click(QZStatusItemInteraction::showSecondaryMenu);
    area.click(QZStatusItemInteraction::performPrimaryAction);
    area.click(QZStatusItemInteraction::showSecondaryMenu);
    controller.performPrimaryAction();
    // Each context click builds a new menu just before popping it up rather than reusing one. A
    // click and a direct performPrimaryAction call each log "primary" once.
    EXPECT_EQ(area.log, (Story{"menu built", "pop up Status", "primary", "menu built", "pop up Status", "primary"}));
}

TEST_F(StatusItemTest, PresentationTintsTheSymbolAndAnUnknownSymbolLeavesNoImageButTheTexts)
{
    QZStatusItemController controller = makeController(area.factory());
    const QColor red(220, 30, 30);
    controller.update(presentation(QZSymbolName(u"eye"), red));
    EXPECT_EQ(symbolColor(area.icon), red);

    controller.update(presentation(QZSymbolName(u"eye")));
    const QColor standard =
        QZUIDesign::current().atom().symbol.content.color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    // Only rgb is compared, so the alpha of the resolved token plays no part.
    EXPECT_EQ(symbolColor(area.icon).rgb(), standard.rgb());

    controller.update(presentation(QStringLiteral("no.such.symbol")));
    // An unknown symbol still reaches show, with a null icon and the presentation passed through
    // unchanged, so the texts still reach the tray.
    EXPECT_TRUE(area.icon.isNull());
    EXPECT_EQ(area.presentation, presentation(QStringLiteral("no.such.symbol")));
    EXPECT_EQ(area.log, (Story{"show Dock in sync", "show Dock in sync", "show Dock in sync"}));
}

TEST_F(StatusItemTest, InvalidatedItemIsGoneForGood)
{
    QZStatusItemController controller = makeController(area.factory());
    controller.invalidate();
    EXPECT_FALSE(controller.isAvailable());
    area.click(QZStatusItemInteraction::performPrimaryAction);
    area.click(QZStatusItemInteraction::showSecondaryMenu);
    controller.update(presentation(QZSymbolName(u"eye")));
    controller.invalidate();
    // The story already ends with "removed" while the controller is still in scope, so invalidate
    // itself removes the item. Later clicks through the kept handler, the update and a second
    // invalidate add nothing.
    EXPECT_EQ(area.log, Story{"removed"});
}

TEST_F(StatusItemTest, WithoutATrayNothingIsCreatedAndThePrimaryActionStillRuns)
{
    // The offscreen platform has no tray, as many desktops have none.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    // This constructor takes no factory. With no tray available it creates no item, so update and
    // the repeated invalidate have nothing to act on.
    QZStatusItemController controller([this] { area.log.push_back("primary"); },
                                      [] { return std::make_unique<QMenu>(); });
    EXPECT_FALSE(controller.isAvailable());
    controller.update(presentation(QZSymbolName(u"eye")));
    controller.invalidate();
    controller.invalidate();
    controller.performPrimaryAction();
    // Neither the menu builder nor any item ran; only the primary action reached the log.
    EXPECT_EQ(area.log, Story{"primary"});
}

} // namespace
