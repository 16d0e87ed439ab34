// Scenes of the support window for the screenshot program: the window on its settings section and on its about
// section, with the product's facts and legal documents, and without legal documents; and the window switched to
// another appearance while it shows.

#include <BaseDefaults/UserDefaults.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/TextSize.h>
#include <ModAbout/ModAboutSurfaceController.h>
#include <ModAbout/ModAboutURLOpening.h>
#include <ModSettings/ModSettingsSurfaceController.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModSupportScenes/SectionPlaceholder.h>

namespace {

ModAboutInformation sampleInformation()
{
    ModAboutInformation::LanguageMap purposes;
    ModAboutInformation::LanguageMap copyrights;
    for (QZResolvedAppLanguage language : allResolvedAppLanguages) {
        purposes[language] = QStringLiteral("Arrange your Dock in profiles and switch between them in one click.");
        copyrights[language] = QStringLiteral("Copyright © 2026 Berthix. All rights reserved.");
    }
    return ModAboutInformation(QStringLiteral("Berthix"),
                               {allResolvedAppLanguages.begin(), allResolvedAppLanguages.end()}, purposes,
                               QStringLiteral("1.4.2"), QStringLiteral("1187"), copyrights);
}

ModAboutLegalContent sampleLegalContent()
{
    // Each legal document maps two locale tags to an address built from a per-locale base plus
    // `path`. The privacy policy and the user agreement differ only in that last part.
    const auto document = [](ModAboutLegalDocumentID id, const QString &path) {
        return ModAboutLegalDocument{
            id,
            {{QStringLiteral("en-US"), QUrl(QStringLiteral("https://example.com/en/") + path)},
             {QStringLiteral("zh-CN"), QUrl(QStringLiteral("https://example.com/zh/") + path)}}};
    };
    // Two documents, the privacy policy listed before the user agreement; the leading argument is
    // passed to ModAboutLegalContent as it stands.
    return ModAboutLegalContent(1, {document(ModAboutLegalDocumentID::privacyPolicy, QStringLiteral("privacy")),
                                    document(ModAboutLegalDocumentID::userAgreement, QStringLiteral("terms"))});
}

ModSettingsConfiguration sampleSettings()
{
    // The title is given as a function, not a string, so it is read from the settings section's
    // title at each call and follows a change of language. The description is fixed, and the last
    // three arguments are left empty.
    return ModSettingsConfiguration(
        QStringLiteral("berthix.settings.root"), ModSettingsLocalizedText(std::function<QString()>([] {
            return ModSupportSections::title(ModSupportSection::settings);
        })),
        ModSettingsLocalizedText(QStringLiteral("Choose the language, appearance and text size of Berthix.")),
        std::nullopt, std::nullopt, std::nullopt);
}

// The support window configured with the settings and about pages and placeholders, opened on `section` and shown
// inside the scene's widget.
class SupportWindowScene final : public QWidget
{
public:
    // The controllers the factories call are members: m_about is built in this initializer list,
    // and m_settings and m_presenter by their default initializers, all before the body runs. The
    // factories capture `this` and reach the controllers only when a page is built.
    SupportWindowScene(ModSupportSection section, std::optional<ModAboutLegalContent> legalContent)
        : m_about(sampleInformation(), nullptr, QIcon(), legalContent, std::make_shared<ModAboutWorkspaceURLOpener>())
    {
        // Aggregate order must follow the struct's fields: account, settings, feedback, about.
        // Only settings and about build real pages; the other two are title-only placeholders.
        ModSupportPageFactories pages{ModSupportScenes::placeholder(ModSupportSection::account),
                                      [this](QZPageStackWindowController &, const QZFormPageMetrics &metrics) {
                                          return m_settings.makeRootPage(metrics);
                                      },
                                      ModSupportScenes::placeholder(ModSupportSection::feedback),
                                      [this](QZPageStackWindowController &, const QZFormPageMetrics &metrics) {
                                          return m_about.makeRootPage(metrics);
                                      }};
        // Configuring comes before `present`, which otherwise records a failure and shows nothing;
        // the quit action does nothing in a scene.
        m_presenter.configure(QStringLiteral("Berthix"), std::move(pages), [] {});
        QWidget *window = m_presenter.window();
        // Taking the presenter's window into the scene, with a zero-margin layout, makes it fill
        // the widget that the screenshot program captures.
        window->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        window->show();
        m_presenter.present(section);
        // Posted events are delivered and the loop turned once, so the requested section and its
        // layout are in place before the scene is returned for capture.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        setMinimumSize(960, 640);
    }

private:
    // Members are destroyed in reverse order, so the presenter, whose factories call into both
    // controllers, goes before them.
    ModAboutSurfaceController m_about;
    // The user defaults are held in memory, so settings changed while a scene runs go to that
    // object and not to the application's stored defaults.
    ModSettingsSurfaceController m_settings{sampleSettings(),
                                            ModSettingsAccessibilityStatus::required,
                                            QZLocalizationCenter::shared(),
                                            QZAppearanceCenter::shared(),
                                            QZTextSizeCenter::shared(),
                                            std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    // The last argument stands in for the system's reduced-motion setting and always reports that
    // motion is reduced.
    ModSupportPresenter m_presenter{QStringLiteral("berthix.support"), {}, std::nullopt, [] { return true; }};
};

// The window on its settings section, shown under the other appearance and switched to the pictured one while it
// shows, as choosing an appearance in the settings does.
std::unique_ptr<QWidget> switchedWhileShown()
{
    using CorvaneCoreUI::Appearance;
    // The scene is built under the opposite appearance: with dark pictured, it is built light.
    const Appearance pictured = CorvaneCoreUI::effectiveAppearance();
    CorvaneCoreUI::setApplicationAppearance(*qApp, pictured == Appearance::dark ? Appearance::light : Appearance::dark);
    auto scene = std::make_unique<SupportWindowScene>(ModSupportSection::settings, sampleLegalContent());
    scene->show();
    // Lets the window show and lay out under the first appearance before the switch.
    QCoreApplication::processEvents();
    // The switch back happens while the window is shown, so the capture shows the pictured
    // appearance reached by a live change.
    CorvaneCoreUI::setApplicationAppearance(*qApp, pictured);
    QCoreApplication::processEvents();
    return scene;
}

// Four scenes, registered by name. The no-legal scene passes no legal content, which shows the
// about page without its legal documents.
const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("support-window-settings"),
     [] { return std::make_unique<SupportWindowScene>(ModSupportSection::settings, sampleLegalContent()); }},
    {QStringLiteral("support-window-about"),
     [] { return std::make_unique<SupportWindowScene>(ModSupportSection::about, sampleLegalContent()); }},
    {QStringLiteral("support-window-about-no-legal"),
     [] { return std::make_unique<SupportWindowScene>(ModSupportSection::about, std::nullopt); }},
    {QStringLiteral("support-window-appearance-switched"), switchedWhileShown},
}};

} // namespace
