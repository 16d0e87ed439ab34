/*
 * Tests the kit's accessibility layer. The interface factory must answer from the kit properties
 * set on a widget at the moment it is queried, and must route the press action to a view's
 * invokable. Plain widgets must keep Qt's own answers. The bridge must record only while a
 * Recording is alive and must report window membership.
 */
#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Components/KitAccessibility.h>

#include <QAccessibleActionInterface>
#include <QWidget>

#include <gtest/gtest.h>

using QZAccessibilityBridge::Notification;
using QZAccessibilityBridge::Record;

namespace {

// A kit view that takes presses from assistive technology, as the selectable surfaces do.
class PressableView final : public QWidget
{
    Q_OBJECT

public:
    // Q_INVOKABLE exposes this to the meta-object system; the press test counts its calls through
    // presses.
    Q_INVOKABLE bool accessibilityPerformPress()
    {
        ++presses;
        return true;
    }
    int presses = 0;
};

TEST(KitAccessibilityTest, FactoryAnswersWithTheKitPropertiesAsTheyAreNow)
{
    PressableView view;
    QZAccessibility::setRole(&view, QAccessible::Button);
    QZAccessibility::setSelected(&view, false);
    QZAccessibility::setValue(&view, false);
    // The element is fetched once and kept, so the checks after the setters below show that its
    // state is read live rather than captured here.
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_TRUE(element->state().selectable);
    EXPECT_FALSE(element->state().selected);
    // A boolean value of false is reported as the text 0, and true below as 1.
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("0"));

    QZAccessibility::setSelected(&view, true);
    QZAccessibility::setValue(&view, true);
    QZAccessibility::setElementEnabled(&view, false);
    QZAccessibility::setHidden(&view, true);
    EXPECT_TRUE(element->state().selected);
    EXPECT_TRUE(element->state().disabled);
    EXPECT_TRUE(element->state().invisible);
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("1"));

    QAccessibleActionInterface *actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(view.presses, 1);
}

TEST(KitAccessibilityTest, PlainWidgetsKeepQtsOwnAnswers)
{
    QWidget plain;
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_NE(element, nullptr);
    // Client is the role Qt gives a plain widget, so a widget without kit properties is left to
    // Qt.
    EXPECT_EQ(element->role(), QAccessible::Client);
}

TEST(AccessibilityBridgeTest, RecordsNotificationsAndAnnouncementsInOrderWhileRecording)
{
    QWidget view;
    QZAccessibilityBridge::post(&view, Notification::titleChanged); // before any recording: kept nowhere
    QZAccessibilityBridge::Recording recording;
    QZAccessibilityBridge::post(&view, Notification::valueChanged);
    QZAccessibilityBridge::announce(&view, QStringLiteral("Saved"));
    QZAccessibilityBridge::post(&view, Notification::layoutChanged);
    // Announcements are recorded with their text and no notification; notifications are recorded
    // with empty text.
    const std::vector<Record> expected{{&view, Notification::valueChanged, {}},
                                       {&view, std::nullopt, QStringLiteral("Saved")},
                                       {&view, Notification::layoutChanged, {}}};
    EXPECT_EQ(recording.records(), expected);
}

TEST(AccessibilityBridgeTest, ViewIsInAWindowOnceItsWindowExists)
{
    QWidget window;
    auto *child = new QWidget(&window);
    QWidget loose;
    // Before show no native window exists, so even a child of a window does not count as in one.
    EXPECT_FALSE(QZAccessibilityBridge::isInWindow(child));
    EXPECT_FALSE(QZAccessibilityBridge::isInWindow(&loose));
    window.show();
    EXPECT_TRUE(QZAccessibilityBridge::isInWindow(child));
    // The loose widget stays out because it was never shown.
    EXPECT_FALSE(QZAccessibilityBridge::isInWindow(&loose));
}

} // namespace

#include "AccessibilityBridgeTests.moc"
