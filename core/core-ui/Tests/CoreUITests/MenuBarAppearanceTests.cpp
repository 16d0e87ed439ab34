#include <QMenuBar>
#include <QVBoxLayout>

#include "KitWidgetFixture.h"

namespace {

class MenuBarAppearanceTest : public CoreUITesting::KitWidgetTest
{
};

// A window's own menu bar, made while the light appearance was in force, is drawn dark once the appearance changes.
TEST_F(MenuBarAppearanceTest, AWindowsMenuBarFollowsALiveSwitchToDark)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QMenuBar(&window);
    bar->addMenu(QStringLiteral("File"));
    layout->setMenuBar(bar);
    layout->addWidget(new QWidget);
    window.resize(300, 120);
    window.show();
    const auto barBackground = [bar] {
        const QImage grab = bar->grab().toImage();
        return QColor(grab.pixel(grab.width() - 4, grab.height() / 2)).value();
    };
    EXPECT_GT(barBackground(), 180) << "light";
    CorvaneCoreUI::setApplicationAppearance(*qApp, CorvaneCoreUI::Appearance::dark);
    EXPECT_LT(barBackground(), 90) << "dark";
}

} // namespace
