/*
 * Tests the product guide through its public controllers. The tests cover the column's order, the
 * object and spoken names of steps, the custom-content check, and the in-place replacement of
 * sections on a language change. They also check the root page's id, titles and reuse, and the
 * preconditions that stop the program. The fixture hands each controller a provider that returns
 * its mutable current member. A test can therefore change the content, then trigger a refresh or a
 * language change and see the content read again.
 */
#include <ModProductGuide/ModProductGuidePresenter.h>
#include <ModProductGuide/ModProductGuideSurfaceController.h>
#include <ModProductGuide/ModProductGuideView.h>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/WindowStack/WindowStackController.h>

#include <TestSupport/PrivateHostRoot.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Makes content with the given numbers of steps and boundaries. Steps are named "Step n" and "Body
// n", boundaries "Limit n", and the defaults are title "Guide" and subtitle "Sub".
ModProductGuideContent content(qsizetype steps, qsizetype boundaries, std::optional<QString> subtitle = u"Sub"_s,
                               const QString &title = u"Guide"_s)
{
    ModProductGuideContent made{title, subtitle,          {u"Principle"_s, u"Why"_s},       u"Steps"_s,
                                {},    {u"Limits"_s, {}}, {u"Updates"_s, u"What changes"_s}};
    for (qsizetype index = 0; index < steps; ++index)
        made.steps.append({u"Step %1"_s.arg(index), u"Body %1"_s.arg(index), u"gearshape"_s});
    for (qsizetype index = 0; index < boundaries; ++index)
        made.boundaries.items.append({u"Limit %1"_s.arg(index)});
    return made;
}

// In the order of the guide's column.
QStringList arrangedNames(const QWidget *guide)
{
    QStringList names;
    // Assumes every layout item holds a widget, which is true of the guide's column.
    for (int index = 0; index < guide->layout()->count(); ++index)
        names.append(guide->layout()->itemAt(index)->widget()->objectName());
    return names;
}

// Builds the guide as the host does, from a content that the test may change
// before a language change.
class ProductGuideTest : public ::testing::Test
{
protected:
    // English is restored after each test because the language-change test switches the shared
    // centre to German.
    ~ProductGuideTest() override { QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english); }

    // The provider captures this and returns current at each call, so reassigning current before a
    // refresh changes what the guide shows.
    std::unique_ptr<ModProductGuideSurfaceController> make(std::function<QWidget *()> custom = {})
    {
        return std::make_unique<ModProductGuideSurfaceController>(ModProductGuideConfiguration(
            u"berthix.product-guide.root"_s, [this] { return current; }, std::move(custom)));
    }

    ModProductGuideContent current = content(3, 2);
};

TEST_F(ProductGuideTest, StepsAreNumberedAndSectionsAlwaysPresent)
{
    const auto controller = make();
    ModProductGuideView *guide = controller->guideView();
    // With no custom factory the slot is absent, so the column has exactly four entries.
    EXPECT_EQ(arrangedNames(guide),
              (QStringList{u"ModProductGuide.Principle"_s, u"ModProductGuide.StepsSection"_s,
                           u"ModProductGuide.BoundariesSection"_s, u"ModProductGuide.UpdateNote"_s}));
    for (int index = 0; index < 3; ++index) {
        QWidget *step = guide->findChild<QWidget *>(u"ModProductGuide.Step.%1"_s.arg(index));
        ASSERT_NE(step, nullptr) << index;
        EXPECT_EQ(step->accessibleName(), u"%1. Step %2. Body %2"_s.arg(index + 1).arg(index));
    }
    EXPECT_NE(guide->findChild<QWidget *>(u"ModProductGuide.Boundary.1"_s), nullptr);
    EXPECT_EQ(guide->accessibleName(), u"Guide. Sub"_s);

    // With no steps, no boundaries and an empty subtitle, both sections must stay, without rows,
    // and the spoken name must drop the empty subtitle.
    current = content(0, 0, u""_s);
    controller->refreshLocalization();
    EXPECT_NE(guide->findChild<QWidget *>(u"ModProductGuide.StepsSection"_s), nullptr);
    EXPECT_EQ(guide->findChild<QWidget *>(u"ModProductGuide.Step.0"_s), nullptr);
    EXPECT_NE(guide->findChild<QWidget *>(u"ModProductGuide.BoundariesSection"_s), nullptr);
    EXPECT_EQ(guide->accessibleName(), u"Guide"_s) << "an empty subtitle leaves no trailing separator";
}

TEST_F(ProductGuideTest, CustomViewsSitBetweenStepsAndBoundariesUnlessTheyScroll)
{
    const auto kept = make([] { return new QLabel(u"Extra"_s); });
    EXPECT_EQ(arrangedNames(kept->guideView()),
              (QStringList{u"ModProductGuide.Principle"_s, u"ModProductGuide.StepsSection"_s,
                           u"ModProductGuide.CustomContentSlot"_s, u"ModProductGuide.BoundariesSection"_s,
                           u"ModProductGuide.UpdateNote"_s}));
    const auto dropped = make([] {
        auto *outer = new QWidget;
        // The returned widget has a scroll area nested two levels down. The guide must reject it,
        // so no custom slot appears.
        new QScrollArea(new QWidget(new QWidget(outer)));
        return outer;
    });
    EXPECT_FALSE(arrangedNames(dropped->guideView()).contains(u"ModProductGuide.CustomContentSlot"_s));
}

TEST_F(ProductGuideTest, ALanguageChangeReadsTheContentAgainAndReplacesOnlyTheSections)
{
    QZWindowStackController stack{QZWindowLayoutMetrics(QSizeF(1, 1), QSizeF(1200, 700), QSizeF(1, 1))};
    QWidget mainWindow;
    stack.installRoot(QZWindowStackNodeID("main"), &mainWindow);
    // The window is placed in the stack as a child of the "main" node. The final argument is the
    // reducesMotion callable.
    ModProductGuidePresenter presenter(
        u"berthix.product-guide"_s, QString(),
        ModProductGuidePresenter::Placement{stack, QZWindowStackNodeID("berthix.product-guide"),
                                            QZWindowStackNodeID("main")},
        ModProductGuideConfiguration(
            u"berthix.product-guide.root"_s, [this] { return current; }, [] { return new QLabel(u"Extra"_s); }),
        [] { return true; });
    ModProductGuideView *guide = presenter.surfaceController().guideView();
    // The names and widgets are recorded now so they can be compared after the language changes.
    const QStringList names = arrangedNames(guide);
    QList<QWidget *> before;
    for (const QString &name : names)
        before.append(guide->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly));

    current = content(4, 1, u"Neu"_s, u"Anleitung"_s);
    // Changing the shared centre's language reaches the presenter's observation, which reads
    // current again: 4 steps, 1 boundary, the German title and subtitle.
    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::german);
    EXPECT_EQ(arrangedNames(guide), names);
    for (qsizetype index = 0; index < names.size(); ++index) {
        QWidget *now = guide->findChild<QWidget *>(names[index], Qt::FindDirectChildrenOnly);
        const bool isSection = names[index].endsWith(u"Section"_s);
        // Only the two sections may be new widgets. The principle panel, custom slot and update
        // note must be the same objects in the same positions.
        EXPECT_EQ(now != before[index], isSection) << names[index].toStdString();
    }
    EXPECT_NE(guide->findChild<QWidget *>(u"ModProductGuide.Step.3"_s), nullptr);
    const std::shared_ptr<QZPage> page = presenter.pageStack().rootPage();
    EXPECT_EQ(page->id(), u"berthix.product-guide.root"_s);
    EXPECT_EQ(page->title(), u"Anleitung"_s);
    EXPECT_EQ(page->subtitle(), u"Neu"_s);
    // Different metrics still return the same page, because only the first makeRootPage builds
    // one.
    EXPECT_EQ(presenter.surfaceController().makeRootPage(QZFormPageMetrics(300)), page);
}

TEST(ProductGuideDeathTest, CallerErrorsStopTheProgram)
{
    const auto provider = [] { return content(1, 1); };
    // A whitespace-only page id and a newline-only identifier must each stop the program, with
    // messages containing "page id" and "identifier".
    EXPECT_DEATH(ModProductGuideConfiguration(u" "_s, provider), "page id");
    EXPECT_DEATH(ModProductGuidePresenter(u"\n"_s, QString(), std::nullopt,
                                          ModProductGuideConfiguration(u"root"_s, provider), [] { return true; }),
                 "identifier");
}

} // namespace
