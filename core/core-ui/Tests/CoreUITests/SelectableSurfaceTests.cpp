/*
 * Tests the selectable surface view's rules for pointer, keyboard, focus, dimming and
 * accessibility, and the state snapshots its hook receives. The fixture puts a RecordingSurface
 * and a focusable neighbour inside a shown Backdrop and activates that window, so focus and Tab
 * traversal work. onActivate appends each activation source to a shared vector, and the tests
 * compare that vector with expected lists. The last test checks the state struct's alpha and
 * surface rules directly, with no widget.
 */
#include <CoreUI/Components/SelectableSurfaceView.h>

#include <QAccessible>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using Source = QZSelectableSurfaceActivationSource;

namespace {

// Records every state the hook is handed.
class RecordingSurface final : public QZSelectableSurfaceView
{
public:
    // Every state handed to the hook, in order; tests clear it right before the step they measure.
    std::vector<QZSelectableSurfaceState> states;

protected:
    void selectableSurfaceStateDidChange(const QZSelectableSurfaceState &state) override { states.push_back(state); }
};

// The view behind a surface: it counts the presses that reach it.
class Backdrop final : public QWidget
{
public:
    // Every pointer row expects this to stay 0, so the surface must keep the press from reaching
    // its parent even when it is disabled or not interactive.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

class SelectableSurfaceTest : public KitWidgetTest
{
protected:
    SelectableSurfaceTest()
    {
        // addWidget reparents surface and neighbour to backdrop, so destroying backdrop deletes
        // both raw pointers made at their declarations.
        auto *layout = new QVBoxLayout(&backdrop);
        layout->addWidget(surface);
        layout->addWidget(neighbour);
        // Gives Tab a second focus target; the keyboard test expects focus to land here.
        neighbour->setFocusPolicy(Qt::StrongFocus);
        // With 120 × 60, (60, 30) is inside the surface and (200, 30) is outside it.
        surface->setFixedSize(120, 60);
        surface->onActivate = [this](Source source) { activations.push_back(source); };
        backdrop.show();
        // Without an active window the setFocus and hasFocus checks in the keyboard and focus
        // tests would not hold.
        QApplicationPrivateActivate();
    }

    // Asks the platform to activate the window and also sets QApplication's active window
    // directly, which takes effect at once.
    void QApplicationPrivateActivate()
    {
        backdrop.activateWindow();
        QApplication::setActiveWindow(&backdrop);
    }

    Backdrop backdrop;
    RecordingSurface *surface = new RecordingSurface;
    QWidget *neighbour = new QWidget;
    std::vector<Source> activations;
};

TEST_F(SelectableSurfaceTest, PointerActivatesOnlyForAPressAndReleaseInsideWhileTakingInput)
{
    struct Row
    {
        const char *name;
        bool enabled;
        bool interactive;
        QPoint release;
        std::vector<Source> activations;
    };
    const QPoint inside(60, 30);
    // Only the first row activates: a release past the 120-point width, a disabled surface and a
    // non-interactive one all yield nothing.
    const Row table[] = {
        {"inside", true, true, inside, {Source::pointer}},
        {"released outside", true, true, QPoint(200, 30), {}},
        {"disabled", false, true, inside, {}},
        {"not interactive", true, false, inside, {}},
    };
    // The fixture persists across rows, so the counters are reset and both flags are set on every
    // row, which undoes the false values of earlier rows.
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        activations.clear();
        backdrop.presses = 0;
        surface->setSurfaceEnabled(row.enabled);
        surface->setInteractive(row.interactive);
        QTest::mousePress(surface, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, row.release);
        EXPECT_EQ(activations, row.activations);
        EXPECT_EQ(backdrop.presses, 0);
        // The pressed flag must be cleared after the release in every row, including rows that do
        // not activate.
        EXPECT_FALSE(surface->surfaceState().isPressed);
    }
}

TEST_F(SelectableSurfaceTest, SelectIsCalledOnlyWithoutAnActivateAndActivationNeverSelects)
{
    int selects = 0;
    // With no onActivate the click goes to onSelect; selection itself stays unchanged, so the
    // surface never selects itself.
    surface->onActivate = nullptr;
    surface->onSelect = [&] { ++selects; };
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(selects, 1);
    EXPECT_FALSE(surface->isSelected());
}

TEST_F(SelectableSurfaceTest, ReturnSpaceAndKeypadEnterActivateAlsoRepeatedAndTabMovesOn)
{
    surface->setFocus();
    QTest::keyClick(surface, Qt::Key_Return);
    QTest::keyClick(surface, Qt::Key_Space);
    QTest::keyClick(surface, Qt::Key_Enter, Qt::KeypadModifier);
    // Sent directly so the autorepeat flag (the last argument) survives; with Return, Space and
    // keypad Enter this makes four keyboard activations.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(surface, &repeated);
    EXPECT_EQ(activations, std::vector<Source>(4, Source::keyboard));

    // Neither A nor Tab activates; Tab moves focus to the neighbour, the only other focusable
    // widget.
    QTest::keyClick(surface, Qt::Key_A);
    QTest::keyClick(surface, Qt::Key_Tab);
    EXPECT_EQ(activations.size(), 4u);
    EXPECT_TRUE(neighbour->hasFocus());

    surface->setSurfaceEnabled(false);
    QTest::keyClick(surface, Qt::Key_Return);
    EXPECT_EQ(activations.size(), 4u);
}

TEST_F(SelectableSurfaceTest, TakesFocusOnlyWhileEnabledAndInteractive)
{
    surface->setFocus();
    ASSERT_TRUE(surface->hasFocus());
    // Leaving interaction drops focus the surface already holds, not just its policy; StrongFocus
    // comes back only once it is both enabled and interactive.
    surface->setInteractive(false);
    EXPECT_FALSE(surface->hasFocus());
    EXPECT_EQ(surface->focusPolicy(), Qt::NoFocus);
    surface->setInteractive(true);
    surface->setSurfaceEnabled(false);
    EXPECT_EQ(surface->focusPolicy(), Qt::NoFocus);
    surface->setSurfaceEnabled(true);
    EXPECT_EQ(surface->focusPolicy(), Qt::StrongFocus);
}

TEST_F(SelectableSurfaceTest, DisabledSurfaceIsDimmedIgnoresThePointerAndRefusesAccessibilityPress)
{
    surface->setSurfaceEnabled(false);
    EXPECT_DOUBLE_EQ(surface->alphaValue(), 0.45);
    // Delivering the enter event directly marks hover without moving a real cursor.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(surface, &enter);
    EXPECT_FALSE(surface->surfaceState().isHovered);
    EXPECT_FALSE(surface->accessibilityPerformPress());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(surface)->state().disabled);

    surface->setSurfaceEnabled(true);
    EXPECT_DOUBLE_EQ(surface->alphaValue(), 1.0);
    // The single expected entry shows the refused press while disabled added nothing.
    EXPECT_TRUE(surface->accessibilityPerformPress());
    EXPECT_EQ(activations, std::vector<Source>{Source::accessibility});
}

TEST_F(SelectableSurfaceTest, LeavingInteractionClearsHoverAtOnceInOneHookCall)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(surface, &enter);
    ASSERT_TRUE(surface->surfaceState().isHovered);
    surface->states.clear();
    // Exactly one hook call, equal to a default state with only isInteractive false, so hover is
    // already cleared in that one call with no intermediate state.
    surface->setInteractive(false);
    ASSERT_EQ(surface->states.size(), 1u);
    EXPECT_EQ(surface->states.front(), (QZSelectableSurfaceState{.isInteractive = false}));
}

TEST_F(SelectableSurfaceTest, SelectingSetsTheAccessibleValueAndSelectedFlag)
{
    surface->setSelected(true);
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(surface);
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("1"));
    EXPECT_TRUE(element->state().selected);
    EXPECT_TRUE(surface->states.back().isSelected);
}

TEST(SelectableSurfaceStateTest, InteractionAlphaAndSurface)
{
    struct Row
    {
        QZSelectableSurfaceState state;
        qreal alpha;
        bool showsSurface;
    };
    // Non-interactive overrides hover (1.0, no surface); press gives 0.75 and hover 0.9; disabling
    // keeps the 0.9 but hides the surface; a default state gives 1.0 with no surface.
    const Row table[] = {
        {{.isInteractive = false, .isHovered = true}, 1.0, false},
        {{.isPressed = true}, 0.75, true},
        {{.isHovered = true}, 0.9, true},
        {{.isEnabled = false, .isHovered = true}, 0.9, false},
        {{}, 1.0, false},
    };
    for (const Row &row : table) {
        EXPECT_DOUBLE_EQ(row.state.interactionAlpha(), row.alpha);
        EXPECT_EQ(row.state.showsInteractionSurface(), row.showsSurface);
    }
}

} // namespace
