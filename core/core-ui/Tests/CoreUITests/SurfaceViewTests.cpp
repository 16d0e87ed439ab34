/*
 * Tests the root and page surface views, the separator and the action footer on the kit widget
 * fixture, whose resolved() turns a design token into a colour for an appearance. Colour checks
 * read the resolved value, switch the application to dark appearance and read it again. Layout
 * checks size the footer, activate its layout and compare child geometries.
 */
#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/SeparatorView.h>

#include <QLayout>
#include <QPushButton>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using CorvaneCoreUI::Appearance;

namespace {

class SurfaceViewTest : public KitWidgetTest
{
};

TEST_F(SurfaceViewTest, RootSurfacePaintsItsColourOpaqueAndAsksAgainOnAppearanceChange)
{
    // The closure gives a light and a dark variant, both translucent.
    QZRootSurfaceView surface(
        [] { return CorvaneCoreUI::DynamicColor(QColor(10, 20, 30, 80), QColor(200, 210, 220, 40)); }, nullptr);
    // The resolved background keeps the light variant's rgb but drops its alpha of 80, so the
    // surface paints opaque.
    EXPECT_EQ(surface.resolvedBackgroundColor(), QColor(10, 20, 30));
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::dark);
    // After the switch to dark, the dark variant is used, again with its alpha dropped.
    EXPECT_EQ(surface.resolvedBackgroundColor(), QColor(200, 210, 220));
}

TEST_F(SurfaceViewTest, PageSurfaceLaysOutAsTheFormPageAndSlidesWhole)
{
    const QZPageSurfaceView page(QStringLiteral("CoreRestorationPage"));
    EXPECT_EQ(page.objectName(), QStringLiteral("CoreRestorationPage"));
    // Built with only a name, the page takes a 640 content width, 24 and centred alignment as its
    // form page layout.
    EXPECT_EQ(page.pageContentLayout(), QZPageContentLayout(640, 24, QZFormPageAlignment::centered));
    // With no transition content view, the whole page is what slides.
    EXPECT_EQ(page.transitionContentView(), nullptr);
    EXPECT_EQ(page.resolvedBackgroundColor(), resolved(QZUIDesignTokens::system().atom().surface.pageBackground));
}

TEST_F(SurfaceViewTest, SeparatorIsOneThickAcrossItsAxisAndRepaintsInTheNewBorderColour)
{
    const QColor lightBorder = resolved(QZUIDesignTokens::system().atom().surface.borderColor);
    const QColor darkBorder = resolved(QZUIDesignTokens::system().atom().surface.borderColor, Appearance::dark);
    // Guards the later check: if the border token had one colour for both appearances, the dark
    // read could not show the change.
    ASSERT_NE(lightBorder, darkBorder);
    QZSeparatorView vertical(QZSeparatorAxis::vertical);
    QZSeparatorView horizontal;
    // One pixel across the axis and zero along it, so the line stretches in its layout.
    EXPECT_EQ(vertical.sizeHint(), QSize(1, 0));
    EXPECT_EQ(horizontal.sizeHint(), QSize(0, 1));
    EXPECT_EQ(vertical.objectName(), QStringLiteral("CoreSeparator.Vertical"));
    EXPECT_EQ(horizontal.objectName(), QStringLiteral("CoreSeparator.Horizontal"));
    EXPECT_EQ(vertical.resolvedColor(), lightBorder);
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::dark);
    EXPECT_EQ(vertical.resolvedColor(), darkBorder);
}

TEST_F(SurfaceViewTest, FooterPutsTheLeadingViewFirstAndTheButtonsTogetherAtTheTrailingEdge)
{
    struct Row
    {
        const char *name;
        bool leading;
        int buttons;
    };
    for (const Row &row :
         {Row{"two buttons", false, 2}, Row{"leading and buttons", true, 2}, Row{"leading only", true, 0}}) {
        SCOPED_TRACE(row.name);
        QList<QAbstractButton *> buttons;
        for (int index = 0; index < row.buttons; ++index) {
            auto *button = new QPushButton;
            button->setFixedSize(90, 28);
            buttons.append(button);
        }
        QWidget *leading = row.leading ? new QWidget : nullptr;
        if (leading)
            leading->setFixedSize(60, 20);
        QZActionFooterView footer(buttons, leading);
        footer.resize(400, 28);
        footer.layout()->activate();
        EXPECT_EQ(footer.buttons(), buttons);
        if (leading) {
            // A 60×20 leading view sits flush left and is vertically centred in the 28-high
            // footer: (28 - 20) / 2 = 4.
            EXPECT_EQ(leading->geometry(), QRect(0, 4, 60, 20));
        }
        if (row.buttons == 2) {
            // Traced in 400 wide with spacing 8: the last button ends at pixel 399, since
            // QRect::right is left + width - 1. The first button therefore starts at 400 - 90 - 8
            // - 90 = 212.
            EXPECT_EQ(buttons[0]->geometry().left(), 400 - 90 - 8 - 90);
            EXPECT_EQ(buttons[1]->geometry().right(), 399);
        }
    }
}

// A footer laid out at its own width, as a page's leading column lays it, starts with its first button: it stood a
// spacing in from the views above it.
TEST_F(SurfaceViewTest, AFooterAtItsOwnWidthStartsWithItsFirstButton)
{
    auto *first = new QPushButton;
    auto *second = new QPushButton;
    first->setFixedSize(90, 28);
    second->setFixedSize(90, 28);
    QZActionFooterView footer({first, second});
    footer.resize(footer.sizeHint());
    footer.layout()->activate();
    EXPECT_EQ(first->geometry().left(), 0);
    // Its own width holds just the two buttons and one spacing, 188, so no leading gap is
    // reserved.
    EXPECT_EQ(footer.sizeHint().width(), 90 + 8 + 90);
}

} // namespace
