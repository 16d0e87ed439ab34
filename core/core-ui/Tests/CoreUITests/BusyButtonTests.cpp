/*
 * Tests a button with a busy state. Busy hides the symbol, disables the button and shows a
 * spinning indicator; ending busy restores the title, symbol and earlier enabled state. A
 * Recording captures the accessibility notifications, and tests compare them with expected lists
 * built by posted. inWindow lays a button out in a shown window so that its width comes from the
 * layout.
 */
#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Components/BusyButton.h>
#include <CoreUI/Components/ButtonStyle.h>
#include <CoreUI/Components/SpinningIndicator.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <QEnterEvent>
#include <QHBoxLayout>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using QZAccessibilityBridge::Notification;
using QZAccessibilityBridge::Record;

namespace {

class BusyButtonTest : public KitWidgetTest
{
protected:
    // A button in a shown window, at the width its layout gives it.
    QZBusyButton *inWindow(QZBusyButton *button)
    {
        // The stretch keeps the button at its own width instead of filling the 400-wide window.
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(button);
        layout->addStretch();
        window.resize(400, 60);
        window.show();
        return button;
    }

    // Builds one expected record per notification, in the order given, to match the order in which
    // the recording holds them.
    std::vector<Record> posted(const QZBusyButton *button, std::initializer_list<Notification> notifications)
    {
        std::vector<Record> records;
        for (Notification notification : notifications)
            records.push_back({button, notification, {}});
        return records;
    }

    QWidget window;
    QZAccessibilityBridge::Recording recording;
};

TEST_F(BusyButtonTest, BusyRoundTripBringsBackTitleSymbolAndEnabledState)
{
    // Both starting states are run so that ending busy is shown to restore the earlier enabled
    // state, not simply enable the button.
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        QZBusyButton button(QStringLiteral("Send code"), QZSymbolName(u"square.and.arrow.up"));
        button.setEnabled(enabled);
        button.setBusy(true);
        EXPECT_TRUE(button.isBusy());
        EXPECT_FALSE(button.isEnabled());
        EXPECT_TRUE(button.icon().isNull());
        EXPECT_FALSE(button.indicator()->isHidden());
        EXPECT_TRUE(button.indicator()->isAnimating());
        EXPECT_EQ(button.text(), QStringLiteral("Send code"));

        button.setBusy(false);
        EXPECT_EQ(button.isEnabled(), enabled);
        EXPECT_FALSE(button.icon().isNull());
        EXPECT_TRUE(button.indicator()->isHidden());
        EXPECT_FALSE(button.indicator()->isAnimating());
    }
}

TEST_F(BusyButtonTest, WidthStaysAtItsMinimumWhileBusy)
{
    QZBusyButton *button = inWindow(new QZBusyButton(QStringLiteral("Go")));
    window.layout()->activate();
    // The "Go" button is 96 wide both before and during busy. The 18-square indicator sits 8 from
    // the left and is centred vertically: a height of h gives y = (h - 18) / 2.
    EXPECT_EQ(button->width(), 96);
    button->setBusy(true);
    window.layout()->activate();
    EXPECT_EQ(button->width(), 96);
    EXPECT_EQ(button->indicator()->geometry(), QRect(8, (button->height() - 18) / 2, 18, 18));
}

TEST_F(BusyButtonTest, NotificationsArePostedOnlyInAWindowAndOnlyForRealChanges)
{
    // A button with no window posts nothing, even across a full busy round trip.
    QZBusyButton loose(QStringLiteral("Sign in"));
    loose.setBusy(true, QStringLiteral("Signing in…"));
    loose.setBusy(false);
    EXPECT_TRUE(recording.records().empty());

    QZBusyButton *button = inWindow(new QZBusyButton(QStringLiteral("Sign in")));
    button->setBusy(true, QStringLiteral("Signing in…"));
    EXPECT_EQ(recording.records(),
              posted(button, {Notification::titleChanged, Notification::valueChanged, Notification::layoutChanged}));
    recording.clear();
    // Repeating the same busy title posts nothing. A new busy title posts title and value but not
    // layout, and the indicator's accessible name carries that title.
    button->setBusy(true, QStringLiteral("Signing in…"));
    EXPECT_TRUE(recording.records().empty());
    button->setBusy(true, QStringLiteral("Still signing in…"));
    EXPECT_EQ(recording.records(), posted(button, {Notification::titleChanged, Notification::valueChanged}));
    EXPECT_EQ(button->indicator()->accessibleName(), QStringLiteral("Still signing in…"));
    recording.clear();
    // Ending busy restores the original title and again posts all three notifications.
    button->setBusy(false);
    EXPECT_EQ(button->text(), QStringLiteral("Sign in"));
    EXPECT_EQ(recording.records(),
              posted(button, {Notification::titleChanged, Notification::valueChanged, Notification::layoutChanged}));
}

TEST_F(BusyButtonTest, TitleAndSymbolChangedWhileBusyShowWhenItEnds)
{
    QZBusyButton button(QStringLiteral("Save"));
    button.setBusy(true);
    // A title or symbol change during busy is held: the text stays "Save" and the icon null until
    // busy ends. A second argument to updateTitle changes the busy text at once.
    button.updateTitle(QStringLiteral("Save again"));
    button.update(std::optional<QString>(QZSymbolName(u"doc.text")));
    EXPECT_EQ(button.text(), QStringLiteral("Save"));
    EXPECT_TRUE(button.icon().isNull());
    button.updateTitle(QStringLiteral("Save again"), QStringLiteral("Saving…"));
    EXPECT_EQ(button.text(), QStringLiteral("Saving…"));
    button.setBusy(false);
    EXPECT_EQ(button.text(), QStringLiteral("Save again"));
    EXPECT_FALSE(button.icon().isNull());
}

TEST_F(BusyButtonTest, HoveringABusyButtonKeepsTheDisabledLook)
{
    QZBusyButton *button =
        inWindow(new QZBusyButton(QStringLiteral("Continue"), QZButtonRole::primary, QZButtonSize::prominent));
    // The prominent primary button lays out at least 180 wide and has a bezel colour while idle.
    EXPECT_GE(button->width(), 180);
    EXPECT_TRUE(QZButtonStyle::bezelColor(button));
    button->setBusy(true);
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(button, &enter);
    EXPECT_FALSE(button->isEnabled());
    // Hovering a busy button gives no bezel colour, the same look as a disabled button.
    EXPECT_EQ(QZButtonStyle::bezelColor(button), std::nullopt);
}

} // namespace
