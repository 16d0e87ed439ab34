#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <TestSupport/EventLoop.h>

#include <BerthixUI/MainWindow/DockStageView.h>
#include <BerthixUI/MainWindow/MainPageHostView.h>

namespace {

// A focusable widget that keeps the keys that reach it.
class KeyTarget final : public QWidget
{
public:
    KeyTarget() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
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
    QApplication::setActiveWindow(&host);
    target->setFocus();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return target->hasFocus(); }));

    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
    };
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
        escapes = 0;
        QTest::keyClick(target, Qt::Key(key.key), key.modifiers);
        EXPECT_EQ(escapes, key.taken ? 1 : 0);
        EXPECT_EQ(target->keys.isEmpty(), key.taken);
    }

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
    const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
    const auto appearance = CorvaneCoreUI::effectiveAppearance();
    EXPECT_EQ(stage.borderWidth(), surface.borderWidth);
    EXPECT_EQ(stage.borderColor(),
              surface.borderColor.withAlphaComponent(surface.borderOpacity).qzResolvedCGColor(appearance));

    QZDisplayOptions::shared().setIncreaseContrast(true);
    EXPECT_EQ(stage.borderWidth(), surface.emphasizedBorderWidth);
    EXPECT_EQ(stage.borderColor(), surface.borderColor.withAlphaComponent(1.0).qzResolvedCGColor(appearance));
    QZDisplayOptions::shared().setIncreaseContrast(false);

    // The panel draws its background where the picture would be.
    stage.setWallpaper(QImage());
    stage.resize(200, 100);
    const QImage plain = stage.grab().toImage();
    EXPECT_EQ(plain.pixelColor(100, 50), surface.primaryBackground.qzResolvedCGColor(appearance));
}

} // namespace
