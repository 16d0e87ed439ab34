/*
 * Tests the support presenter through a fixture whose page factories log each section they build
 * and the width they were given. The tests cover the configured sidebar and the opening page, the
 * quit footer, and switching sections. They also check that presenting too early logs one event,
 * that caller errors stop the program, and that the layout metrics follow the design.
 */
#include <ModSupport/ModSupportPresenter.h>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Ten rounds of the event loop, so deferred page switches, layout and input handling finish before
// the next check.
void turns()
{
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
}

// Four sections whose factories log what they were asked for.
class SupportWindowTest : public ::testing::Test
{
protected:
    ModSupportPageFactories::Factory factory(const QString &name)
    {
        // Each build appends the section name and the width, so a test can see which pages were
        // built and how many times.
        return [this, name](QZPageStackWindowController &, const QZFormPageMetrics &metrics) {
            built.append(name);
            widths.append(metrics.preferredContentWidth);
            return QZSecondaryPage::make(name + QStringLiteral(".root"), name, std::nullopt, new QZPageSurfaceView);
        };
    }
    ModSupportPageFactories factories()
    {
        return {factory(u"account"_s), factory(u"settings"_s), factory(u"feedback"_s), factory(u"about"_s)};
    }
    QListWidget *sidebar() const
    {
        // Finds the sidebar's list by its object name inside the presenter's window.
        return presenter.window()->findChild<QListWidget *>(QStringLiteral("CorePageStackNavigationList"));
    }

    QStringList built;
    QList<qreal> widths;
    int quits = 0;
    ModSupportPresenter presenter{QStringLiteral("berthix.support"), {}, std::nullopt, [] { return true; }};
};

TEST_F(SupportWindowTest, ConfiguredWindowListsTheSectionsAndOpensOnAccount)
{
    // Spaces around the name pass the precondition, since the name is not blank once trimmed.
    presenter.configure(QStringLiteral(" Berthix "), factories(), [this] { ++quits; });
    EXPECT_TRUE(presenter.isConfigured());
    EXPECT_EQ(presenter.pageStack().navigationItemIDs(),
              (QStringList{u"account"_s, u"settings"_s, u"feedback"_s, u"about"_s}));
    EXPECT_EQ(presenter.pageStack().navigationSelectionID(), QStringLiteral("account"));
    // Only the opening account page is built at configure, once, at width 720: the other sections
    // build nothing until shown.
    EXPECT_EQ(presenter.pageStack().pageIDs(), QStringList{u"account.root"_s});
    EXPECT_EQ(built, QStringList{u"account"_s});
    EXPECT_EQ(widths, QList<qreal>{720});

    // Sections then the quit footer, whose title keeps the name exactly as passed.
    QListWidget *rows = sidebar();
    ASSERT_NE(rows, nullptr);
    // Four section rows plus the quit footer.
    ASSERT_EQ(rows->count(), 5);
    // The two spaces show that the footer title keeps the name's leading and trailing spaces.
    EXPECT_EQ(rows->item(4)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Quit  Berthix "));
    EXPECT_EQ(rows->item(3)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("About"));

    // The window is shown and the loop turned so the footer's widget exists and can take a mouse
    // press.
    presenter.pageStack().present();
    turns();
    QWidget *footer = rows->itemWidget(rows->item(4));
    // A press at the footer's center runs the quit callback exactly once.
    QTest::mousePress(footer, Qt::LeftButton, {}, footer->rect().center());
    EXPECT_EQ(quits, 1);

    presenter.present(ModSupportSection::feedback);
    turns();
    EXPECT_EQ(presenter.pageStack().navigationSelectionID(), QStringLiteral("feedback"));
    // The page stack then holds only the feedback root page, not the account page as well.
    EXPECT_EQ(presenter.pageStack().pageIDs(), QStringList{u"feedback.root"_s});
}

TEST_F(SupportWindowTest, PresentingBeforeConfiguringRecordsAnErrorOnceAndDoesNothing)
{
    // The scoped sink catches diagnostic events only for this test's duration.
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scoped(sink);
    for (ModSupportSection section :
         {ModSupportSection::feedback, ModSupportSection::about, ModSupportSection::feedback})
        presenter.present(section);
    turns();
    // No page was built, since the sidebar was never configured.
    EXPECT_EQ(presenter.pageStack().pageCount(), 0);
    EXPECT_EQ(sink->events(QStringLiteral("mod.support"), QStringLiteral("present.unconfigured")).size(), 1);
}

TEST(SupportWindowDeathTest, CallerErrorsStopTheProgram)
{
    const ModSupportPageFactories::Factory blank = [](QZPageStackWindowController &, const QZFormPageMetrics &) {
        return QZSecondaryPage::make(u"blank"_s, QString(), std::nullopt, new QZPageSurfaceView);
    };
    const ModSupportPageFactories pages{blank, blank, blank, blank};
    // Each death is matched against the text of the failing precondition's message.
    EXPECT_DEATH(ModSupportPresenter(u"  "_s), "identifier");
    EXPECT_DEATH(
        {
            ModSupportPresenter presenter(u"support"_s, {}, std::nullopt, [] { return true; });
            presenter.configure(u"Berthix"_s, pages, [] {});
            presenter.configure(u"Berthix"_s, pages, [] {});
        },
        "once");
    // " \n" trims to empty, so it counts as a blank product name.
    EXPECT_DEATH(ModSupportNavigation::makeConfiguration(u" \n"_s, pages, [] {}), "product name");
}

TEST(SupportLayoutTest, MetricsFollowTheDesignAndKeepTheirWidth)
{
    const QZFormPageMetrics metrics = ModSupportLayoutMetrics::content();
    EXPECT_EQ(metrics.preferredContentWidth, 720);
    EXPECT_EQ(metrics.horizontalInset, QZUIDesign::current().component().form.horizontalInset);
    EXPECT_EQ(metrics.verticalInset, QZUIDesign::current().atom().layout.standard);
    EXPECT_EQ(metrics.alignment, QZFormPageAlignment::leading);
}

} // namespace
