/*
 * Tests that QZDesktopColorScheme maps the portal's colour-scheme value to a preferred appearance.
 * It also tests that following the system with no portal to ask gives the light appearance, while
 * an explicit appearance wins.
 */
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DesktopColorScheme.h>

#include <QApplication>

#include <gtest/gtest.h>

using CorvaneCoreUI::Appearance;

namespace {

TEST(DesktopColorScheme, ThePortalValueNamesThePreferredAppearance)
{
    // Zero means no preference, 1 dark and 2 light; any other value, such as 3, gives no
    // appearance.
    const std::pair<uint, std::optional<Appearance>> table[] = {
        {0, std::nullopt}, {1, Appearance::dark}, {2, Appearance::light}, {3, std::nullopt}};
    for (const auto &[value, appearance] : table)
        EXPECT_EQ(QZDesktopColorScheme::fromPortalValue(value), appearance) << value;
}

TEST(DesktopColorScheme, FollowingTheSystemWithoutAPortalIsLight)
{
    // Tests run without a session bus, so no portal answers.
    CorvaneCoreUI::setApplicationAppearance(*qApp, std::nullopt);
    EXPECT_EQ(CorvaneCoreUI::effectiveAppearance(), Appearance::light);
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::dark);
    EXPECT_EQ(CorvaneCoreUI::effectiveAppearance(), Appearance::dark);
    // The application's appearance is process-wide, so it is set back to an explicit light
    // appearance for the tests that follow.
    CorvaneCoreUI::setApplicationAppearance(*qApp, Appearance::light);
}

} // namespace
