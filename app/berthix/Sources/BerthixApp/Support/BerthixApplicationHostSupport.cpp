/*
 * Builds the host's secondary pages (settings, About and the product guide) and wires the support
 * presenter to page factories for account, settings, feedback and About. configureSecondaryPages
 * creates the controllers from the input factory and finishes by calling
 * configureSupportNavigation. That function needs the presenter and all four page controllers and
 * does nothing while any is missing.
 */
#include <BerthixApp/Host/BerthixApplicationHost.h>

#include <BerthixApp/Host/BerthixFallbackLog.h>
#include <BerthixApp/Support/BerthixSecondaryPageInputFactory.h>
#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/TextSize.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>
#include <ModAbout/ModAboutBundle.h>
#include <ModAbout/ModAboutSurfaceController.h>
#include <ModAbout/ModAboutURLOpening.h>
#include <ModFeedback/ModFeedbackSurfaceController.h>
#include <ModProductGuide/ModProductGuidePresenter.h>
#include <ModSettings/ModSettingsSurfaceController.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModUser/ModUserAccountSurfaceController.h>

#include <QApplication>
#include <QPointer>

namespace Inputs = BerthixSecondaryPageInputFactory;

void BerthixApplicationHost::configureSecondaryPages()
{
    // The settings controller is built first but stored only at the end, so an early return leaves
    // m_settingsSurfaceController unchanged.
    auto settings = std::make_shared<ModSettingsSurfaceController>(
        Inputs::settingsConfiguration(), ModSettingsAccessibilityStatus::required, QZLocalizationCenter::shared(),
        QZAppearanceCenter::shared(), QZTextSizeCenter::shared(), HostPlatform::standardUserDefaults());

    std::optional<ModAboutInformation> information;
    // Invalid About information abandons the whole step: the settings, About and product guide
    // objects are not stored and support navigation is not configured.
    try {
        information = Inputs::aboutInformation(m_seams.applicationResources);
    } catch (const ModAboutInformation::ValidationError &) {
        BerthixFallbackLog::error(QStringLiteral("Berthix About information is invalid"));
        return;
    }
    std::optional<ModAboutLegalContent> legalContent;
    // Legal links are optional; either failure is logged, legalContent stays empty and About is
    // still built.
    try {
        legalContent =
            ModAboutLegalContent::bundled(ModAboutBundle(m_seams.applicationResources), Inputs::legalLinksResource);
    } catch (const ModAboutLegalContent::DecodingError &) {
        BerthixFallbackLog::error(QStringLiteral("Berthix legal links are invalid"));
    } catch (const ModAboutLegalContent::ValidationError &) {
        BerthixFallbackLog::error(QStringLiteral("Berthix legal links are invalid"));
    }
    // information is set here because its failure returned above; the title is passed as a
    // function rather than a string.
    auto about = std::make_shared<ModAboutSurfaceController>(
        *information, [] { return ModSupportSections::title(ModSupportSection::about); }, QApplication::windowIcon(),
        legalContent, std::make_shared<ModAboutWorkspaceURLOpener>());

    // The placement names the window stack together with two node ids, the guide's own and the
    // main window's.
    m_productGuidePresenter = std::make_unique<ModProductGuidePresenter>(
        Inputs::productGuideID, QString(),
        ModProductGuidePresenter::Placement{windowStack(),
                                            QZWindowStackNodeID(QString(BerthixWindowStackNode::productGuide)),
                                            QZWindowStackNodeID(QString(BerthixWindowStackNode::main))},
        ModProductGuideConfiguration(Inputs::productGuidePageID, &Inputs::productGuideContent));
    m_settingsSurfaceController = std::move(settings);
    m_aboutSurfaceController = std::move(about);
    configureSupportNavigation();
}

void BerthixApplicationHost::configureSupportNavigation()
{
    // Every one of these objects must exist; otherwise the presenter is left unconfigured.
    if (!m_supportPresenter || !m_accountSurfaceController || !m_feedbackSurfaceController
        || !m_settingsSurfaceController || !m_aboutSurfaceController)
        return;
    // The host keeps the account and feedback pages for the life of the process, past its support window.
    ModUserAccountSurfaceController *account = m_accountSurfaceController.get();
    ModFeedbackSurfaceController *feedback = m_feedbackSurfaceController.get();
    ModSupportPageFactories pages;
    // Account and feedback are captured as raw pointers, relying on the host keeping them, while
    // settings and About are captured as shared_ptr copies that share ownership.
    pages.account = [account](QZPageStackWindowController &pageStack, const QZFormPageMetrics &metrics) {
        return account->makePage(&pageStack, metrics);
    };
    pages.settings = [settings = m_settingsSurfaceController](QZPageStackWindowController &,
                                                              const QZFormPageMetrics &metrics) {
        return settings->makeRootPage(metrics);
    };
    pages.feedback = [feedback](QZPageStackWindowController &pageStack, const QZFormPageMetrics &metrics) {
        return feedback->makeRootPage(metrics, &pageStack);
    };
    pages.about = [about = m_aboutSurfaceController](QZPageStackWindowController &, const QZFormPageMetrics &metrics) {
        return about->makeRootPage(metrics);
    };
    // The quit callback holds a QPointer, so a call after the host is destroyed does nothing.
    QPointer<BerthixApplicationHost> self(this);
    m_supportPresenter->configure(m_identityProductName, std::move(pages), [self] {
        if (self)
            self->quitFromApplicationMenu();
    });
}
