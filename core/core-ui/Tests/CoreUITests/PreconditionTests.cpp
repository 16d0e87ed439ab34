#include <CoreUI/Components/PageContentLayout.h>
#include <CoreUI/Precondition.h>

#include <gtest/gtest.h>

namespace {

class PreconditionDeathTest : public ::testing::Test
{
protected:
    // The test program runs Qt's threads; a fresh process per death test keeps them out of the forked child.
    PreconditionDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(PreconditionDeathTest, BrokenPromiseStopsTheProgramSayingWhatWasBroken)
{
    EXPECT_DEATH(CorvaneCoreUI::precondition(false, "a width above 0"), "precondition failed: a width above 0");
    CorvaneCoreUI::precondition(true, "never reported");
}

TEST_F(PreconditionDeathTest, PageContentLayoutRefusesAnEmptyWidthOrANegativeInset)
{
    EXPECT_DEATH(QZPageContentLayout(0, 24, QZFormPageAlignment::centered), "content width");
    EXPECT_DEATH(QZPageContentLayout(640, -1, QZFormPageAlignment::centered), "horizontal inset");
    const QZPageContentLayout edgeToEdge(1, 0, QZFormPageAlignment::leading);
    EXPECT_EQ(edgeToEdge.horizontalInset(), 0);
}

} // namespace
