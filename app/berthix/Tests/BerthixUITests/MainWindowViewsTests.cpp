/*
 * Tests three main-window views against the design tokens in force: the page host's Escape
 * handling, the dock stage's picture, border and background, and whether the profile sidebar and
 * the hidden-items tray let the surface beneath them show through. Each test builds its view on
 * the stack, shows it where focus or painting matters, and reads back focus, delivered keys or
 * grabbed pixels. The table-driven tests run each row under SCOPED_TRACE, so a failure names the
 * row that broke.
 */
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <functional>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <TestSupport/EventLoop.h>

#include <BerthixUI/HiddenItems/HiddenDockItemsView.h>
#include <BerthixUI/MainWindow/DockStageView.h>
#include <BerthixUI/MainWindow/MainPageHostView.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>

namespace {

// A focusable widget that keeps the keys that reach it.
class KeyTarget final : public QWidget
{
public:
    // StrongFocus lets setFocus and QTest key clicks reach this widget; without it the widget
    // could not take focus, and the wait for focus further down would time out.
    KeyTarget() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    // Every key that arrives is appended, so an empty list after a click means the host consumed
    // the key before it reached the focused child.
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

TEST(MainPageHostViewTest, TakesPlainEscapeAnywhereInTheWindow)
{
    BerthixMainPageHostView host;
    auto *target = new KeyTarget;
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(target);
    host.resize(200, 100);
    host.show();
    // Keys go to the focus widget of the active window, so the host is made active before focus is
    // set on its child.
    QApplication::setActiveWindow(&host);
    target->setFocus();
    // Focus arrives through the event loop rather than at once, so the test waits for it before
    // sending any key.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return target->hasFocus(); }));

    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
    };
    // Only Escape with no modifier, or with only the keypad modifier, is taken; Shift, Control,
    // Alt or Meta with Escape, and any other key, pass through to the focused widget.
    const Case table[] = {
        {"plain Escape", Qt::Key_Escape, Qt::NoModifier, true},
        {"Escape on the keypad", Qt::Key_Escape, Qt::KeypadModifier, true},
        {"Shift Escape", Qt::Key_Escape, Qt::ShiftModifier, false},
        {"Control Escape", Qt::Key_Escape, Qt::ControlModifier, false},
        {"Alt Escape", Qt::Key_Escape, Qt::AltModifier, false},
        {"Meta Escape", Qt::Key_Escape, Qt::MetaModifier, false},
        {"another key", Qt::Key_A, Qt::NoModifier, false},
    };
    int escapes = 0;
    host.onEscape = [&escapes] { ++escapes; };
    for (const Case &key : table) {
        SCOPED_TRACE(key.name);
        target->keys.clear();
        // Both counters are reset on every row, so each expectation sees only that row's single
        // click.
        escapes = 0;
        QTest::keyClick(target, Qt::Key(key.key), key.modifiers);
        EXPECT_EQ(escapes, key.taken ? 1 : 0);
        // A taken key must do two things: call onEscape exactly once and never reach the target.
        EXPECT_EQ(target->keys.isEmpty(), key.taken);
    }

    // With no handler set, plain Escape is still swallowed by the host, and the target receives
    // nothing.
    host.onEscape = nullptr;
    target->keys.clear();
    QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_TRUE(target->keys.isEmpty());
}

TEST(DockStageViewTest, ShowsItsPictureAndAStrongerBorderUnderIncreasedContrast)
{
    BerthixDockStageView stage;
    EXPECT_FALSE(stage.wallpaper().isNull());
    EXPECT_EQ(stage.objectName(), QStringLiteral("Berthix.DockEditor.Stage"));
    // The expected border and background come from the live surface tokens resolved for the
    // effective appearance, so the test follows the design instead of fixed colors.
    const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
    const auto appearance = CorvaneCoreUI::effectiveAppearance();
    EXPECT_EQ(stage.borderWidth(), surface.borderWidth);
    EXPECT_EQ(stage.borderColor(),
              surface.borderColor.withAlphaComponent(surface.borderOpacity).qzResolvedCGColor(appearance));

    // Under increased contrast the border switches to the emphasized width and drops the border
    // opacity for full alpha 1.0.
    QZDisplayOptions::shared().setIncreaseContrast(true);
    EXPECT_EQ(stage.borderWidth(), surface.emphasizedBorderWidth);
    EXPECT_EQ(stage.borderColor(), surface.borderColor.withAlphaComponent(1.0).qzResolvedCGColor(appearance));
    // The display options are shared by the whole process, so the flag is turned back off before
    // any other test reads them.
    QZDisplayOptions::shared().setIncreaseContrast(false);

    // The panel draws its background where the picture would be.
    stage.setWallpaper(QImage());
    stage.resize(200, 100);
    const QImage plain = stage.grab().toImage();
    // The pixel at (100, 50) is the center of the 200 by 100 stage, where the picture would
    // otherwise be drawn.
    EXPECT_EQ(plain.pixelColor(100, 50), surface.primaryBackground.qzResolvedCGColor(appearance));
}

// A surface that paints itself, as the sidebar panel does, rather than through the palette its children inherit.
class Backdrop final : public QWidget
{
public:
    explicit Backdrop(QColor color)
        : m_color(std::move(color))
    {
    }

protected:
    // The color is painted directly instead of through the palette, so a child that fills its own
    // background hides it, and that is what the sampled pixel detects.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// The profile list and the hidden-items tray scroll over the surface they sit on: none of their scrolling parts may
// cover it with a fill of their own.
TEST(ScrollingViewsTest, ShowTheSurfaceUnderThemWhereTheyHoldNothing)
{
    // A color unlike the design's surfaces: when the sampled pixel matches it, the backdrop is
    // showing through the view.
    const QColor under(200, 30, 40);
    const QColor traySurface =
        QZUIDesign::current().atom().surface.subtleBackground.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    struct Case
    {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
        // When true, the view is sized to its own size-hint height; when false, it fills all 300
        // pixels of the backdrop.
        bool keepsItsHeight;
        // The sidebar must show the backdrop itself; the tray's row paints the subtle surface
        // background across its width, so that color is expected there instead.
        QColor expected;
    };
    const Case table[] = {
        {"profile sidebar", [](QWidget *parent) { return new BerthixProfileSidebarView(parent); }, false, under},
        {"hidden-items tray", [](QWidget *parent) { return new BerthixHiddenDockItemsView(parent); }, true,
         traySurface},
    };
    for (const Case &view : table) {
        SCOPED_TRACE(view.name);
        Backdrop backdrop(under);
        QWidget *shown = view.make(&backdrop);
        backdrop.resize(300, 300);
        // The tray's empty row still spans its width; the list below the sidebar's last row is empty.
        shown->setGeometry(0, 0, 300, view.keepsItsHeight ? shown->sizeHint().height() : 300);
        backdrop.show();
        const QImage picture = backdrop.grab().toImage();
        // Samples six pixels above the view's bottom edge at the horizontal center; for the
        // 300-pixel sidebar that is (150, 294), below its last row.
        EXPECT_EQ(picture.pixelColor(150, shown->height() - 6).rgb(), view.expected.rgb());
    }
}

} // namespace
