#include "HostTestSupport.h"

#include <BerthixApp/Commands/BerthixCommandCenter.h>
#include <BerthixApp/Localization/BerthixAppL10n.h>
#include <BerthixApp/Menu/BerthixApplicationMenu.h>
#include <BerthixApp/Support/BerthixSecondaryPageInputFactory.h>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <CoreUI/Commands/CommandCatalog.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/WindowStack/WindowStackController.h>
#include <ModAbout/ModAboutModels.h>
#include <ModProductGuide/ModProductGuideModels.h>
#include <ModProductGuide/ModProductGuidePresenter.h>
#include <ModSettings/ModSettingsModels.h>
#include <ModSupport/ModSupportPresenter.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/PrivateHostRoot.h>
#include <TestSupport/RunTask.h>

#include <QDir>
#include <QLayout>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using BerthixTesting::runUntil;
namespace Inputs = BerthixSecondaryPageInputFactory;

// Application resources whose tables are the test's.
class Bundle
{
public:
    // Writes the table to <language>.lproj/Localizable.json. The ASSERT returns early from this
    // void function if the file cannot be opened.
    void write(const QString &language, const QByteArray &table) const
    {
        QDir(m_folder.path()).mkpath(language + QStringLiteral(".lproj"));
        QFile file(m_folder.filePath(language + QStringLiteral(".lproj/Localizable.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    QString root() const { return m_folder.path(); }

private:
    // QTemporaryDir removes the folder and its tables when the Bundle is destroyed.
    QTemporaryDir m_folder;
};

TEST(SupportNavigationTest, AStartedHostOpensEachSectionOfTheSupportWindowOnItsPage)
{
    HostTesting::HostHarness harness;
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    runTask(host.bootstrap({}));
    // Bootstrap must configure the support presenter and create all three page owners before any
    // section can be opened.
    ASSERT_TRUE(host.supportPresenter()->isConfigured());
    ASSERT_NE(host.settingsSurfaceController(), nullptr);
    ASSERT_NE(host.aboutSurfaceController(), nullptr);
    ASSERT_NE(host.productGuidePresenter(), nullptr);
    EXPECT_TRUE(host.windowStack().contains(QZWindowStackNodeID(QStringLiteral("berthix.product-guide"))))
        << "the guide window is in the host's one window stack";
    // The menu is installed after bootstrap, so both the support window and the guide window exist
    // to receive a menu bar.
    host.installApplicationMenu();
    for (QWidget *window : {host.supportPresenter()->window(), host.productGuidePresenter()->window()}) {
        ASSERT_NE(BerthixApplicationMenu::menuBar(window), nullptr) << window->objectName().toStdString();
        EXPECT_EQ(window->layout()->menuBar(), BerthixApplicationMenu::menuBar(window)) << "above the content";
    }

    const struct
    {
        ModSupportSection section;
        const char *page;
    } sections[] = {
        {ModSupportSection::settings, "berthix.settings.root"},
        {ModSupportSection::feedback, "feedback.root"},
        {ModSupportSection::about, "about.root"},
        {ModSupportSection::account, "account.profile"},
    };
    for (const auto &s : sections) {
        // Presenting a section leaves exactly that section's page on the stack, so the expected
        // list holds a single id.
        host.supportPresenter()->present(s.section);
        const QStringList expected{QString::fromLatin1(s.page)};
        EXPECT_TRUE(runUntil([&] { return host.supportPresenter()->pageStack().pageIDs() == expected; })) << s.page;
    }
}

TEST(SupportNavigationTest, InvalidAboutInformationLeavesTheSupportWindowUnconfiguredAndItsCommandsHarmless)
{
    Bundle bundle;
    // An empty about.purpose makes the about information invalid, which blocks configuring the
    // support window while start-up continues.
    bundle.write(QStringLiteral("en"), R"({"about.purpose": ""})");
    HostTesting::HostHarness harness;
    BerthixApplicationHost::Seams seams = harness.seams();
    seams.applicationResources = bundle.root();
    BerthixApplicationHost host(HostTesting::crashRuntime(), seams);
    runTask(host.bootstrap({}));

    ASSERT_NE(host.supportPresenter(), nullptr);
    EXPECT_FALSE(host.supportPresenter()->isConfigured());
    EXPECT_EQ(host.settingsSurfaceController(), nullptr);
    EXPECT_EQ(host.aboutSurfaceController(), nullptr);
    EXPECT_EQ(host.productGuidePresenter(), nullptr);
    ASSERT_NE(host.lifecycle(), nullptr) << "start-up went on";

    // Events are recorded only while scoped is alive, which covers every attempt below.
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scoped(sink);
    host.installApplicationMenu();
    QZCommandCatalog &catalog = host.commandCenter()->catalog();
    // Two feedback commands, the guide command and then the About menu item all try to present.
    // Afterwards the stack must stay empty and mod.support must hold exactly one
    // present.unconfigured event.
    for (const char *id : {"feedback.send", "feedback.send", "guide.show"})
        catalog.perform(QZCommandID(QString::fromLatin1(id)), QZCommandInvocationSource::menu);
    host.showAboutFromApplicationMenu();
    // Lets any queued presentation work run before the stack and the sink are inspected.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.supportPresenter()->pageStack().pageCount(), 0);
    EXPECT_EQ(sink->events(QStringLiteral("mod.support"), QStringLiteral("present.unconfigured")).size(), 1);
}

TEST(SecondaryPageInputsTest, ThePurposeOfALanguageWithoutItsOwnTextIsTheCurrentLanguages)
{
    Bundle bundle;
    bundle.write(QStringLiteral("en"), R"({"about.purpose": "The bundle's own purpose"})");
    bundle.write(QStringLiteral("de"), R"({"guide.title": "Anleitung"})");
    const BaseLocalization::LocalizedTexts texts(bundle.root(), QStringLiteral("Localizable"));
    const QString current = BerthixAppL10n::resolve(BerthixAppL10n::Key::aboutPurpose);
    // If the current text were the raw key, the fallback cases below could pass by accident.
    ASSERT_NE(current, QStringLiteral("about.purpose"));
    const struct
    {
        QZResolvedAppLanguage language;
        QString purpose;
    } cases[] = {
        {QZResolvedAppLanguage::english, QStringLiteral("The bundle's own purpose")},
        {QZResolvedAppLanguage::german, current},
        {QZResolvedAppLanguage::french, current},
    };
    // English uses the bundle's own text. The German table lacks about.purpose and French has no
    // table at all, so both fall back to the current language's text.
    for (const auto &c : cases)
        EXPECT_EQ(Inputs::localizedText(BerthixAppL10n::Key::aboutPurpose, c.language, texts), c.purpose);
}

TEST(SecondaryPageInputsTest, TheShippedBundleGivesAboutACopyrightLineInEveryLanguage)
{
    // One language without the line would take it away from all of them.
    const ModAboutInformation information = Inputs::aboutInformation(QStringLiteral(":/Berthix"));
    EXPECT_EQ(information.productName(), QStringLiteral("Berthix"));
    for (const QZResolvedAppLanguage language : allResolvedAppLanguages) {
        const std::optional<QString> copyright = information.copyright(language);
        ASSERT_TRUE(copyright.has_value()) << qPrintable(toRaw(language));
        EXPECT_TRUE(copyright->contains(QStringLiteral("© 2026 Corvane"))) << qPrintable(*copyright);
    }
}

TEST(SecondaryPageInputsTest, TheGuideAndTheSettingsTextsFollowTheLanguage)
{
    // Korean is set only while the content is built, then English is restored so later tests start
    // in English. The Korean texts come out as bracketed keys, as the checks below expect.
    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::korean);
    const ModProductGuideContent guide = Inputs::productGuideContent();
    const ModSettingsConfiguration settings = Inputs::settingsConfiguration();
    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english);

    EXPECT_EQ(guide.title, QStringLiteral("⟦guide.title⟧"));
    EXPECT_EQ(guide.subtitle, QStringLiteral("⟦guide.introduction⟧"));
    QStringList steps;
    for (const ModProductGuideStep &step : guide.steps)
        steps.append(step.title + u' ' + step.systemSymbolName);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("⟦guide.step_create.title⟧ plus.rectangle.on.rectangle"),
                                  QStringLiteral("⟦guide.step_edit.title⟧ slider.horizontal.3"),
                                  QStringLiteral("⟦guide.step_apply.title⟧ dock.rectangle"),
                                  QStringLiteral("⟦guide.step_restore.title⟧ arrow.uturn.backward.circle")}));
    // The guide lists exactly three boundary items.
    EXPECT_EQ(guide.boundaries.items.size(), 3);
    EXPECT_EQ(guide.updateNote.body, QStringLiteral("⟦guide.update.body⟧"));

    EXPECT_EQ(settings.pageID, QStringLiteral("berthix.settings.root"));
    // The settings page has no analytics, accessibility or custom section.
    EXPECT_FALSE(settings.analytics || settings.accessibility || settings.customSection);
    // The title is resolved against the current snapshot, which is English again after the reset.
    EXPECT_EQ(settings.title.resolve(QZLocalizationCenter::shared()->snapshot()), QStringLiteral("Settings"))
        << "resolved anew at each refresh, now in English";
}

} // namespace
