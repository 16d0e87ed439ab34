/*
 * Drives the settings page body. The constructor builds a ModSettingsPageView, renders it once and
 * subscribes to language changes. The update overloads re-render it, and makeRootPage hands it to
 * a secondary page exactly once. Until that page exists, the controller owns the body through
 * m_unplacedContent. m_contentView is a guarded pointer that keeps reaching the body after
 * ownership moves. Each callback given out (permission buttons, language observer, page titles)
 * holds a QPointer to the controller rather than `this`, so any of them run after the controller
 * is destroyed does nothing or yields an empty value.
 */
#include "ModSettingsSurfaceController.h"

#include "ModSettingsPageView.h"

#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Pages/SecondaryPageView.h>
#include <CoreUI/Precondition.h>

ModSettingsSurfaceController::ModSettingsSurfaceController(
    ModSettingsConfiguration configuration, ModSettingsAccessibilityStatus accessibilityStatus,
    std::shared_ptr<QZLocalizationCenter> localizationCenter, QZAppearanceCenter &appearanceCenter,
    QZTextSizeCenter &textSizeCenter, const std::shared_ptr<BaseDefaults::UserDefaults> &settingsStore)
    : m_configuration(std::move(configuration))
    , m_accessibilityStatus(accessibilityStatus)
    , m_localizationCenter(std::move(localizationCenter))
    , m_unplacedContent(
          std::make_unique<ModSettingsPageView>(m_localizationCenter, appearanceCenter, textSizeCenter, settingsStore))
{
    // Set before the first render, because render reaches the body only through m_contentView,
    // never through m_unplacedContent.
    m_contentView = m_unplacedContent.get();
    // Passing false is enough: no custom content is held yet, so the page view makes it anyway.
    render(false);
    // The observation is kept for the controller's lifetime; its callback re-checks the controller
    // before re-texting.
    m_localizationObservation = m_localizationCenter->observe(
        false, [self = QPointer<ModSettingsSurfaceController>(this)](const QZLocalizationSnapshot &) {
            if (self)
                self->refreshLocalization();
        });
}

ModSettingsSurfaceController::~ModSettingsSurfaceController() = default;

ModSettingsPageView *ModSettingsSurfaceController::contentView() const
{
    return m_contentView;
}

std::shared_ptr<QZPage> ModSettingsSurfaceController::makeRootPage(const QZFormPageMetrics &metrics)
{
    // A second call returns the first page untouched, so the metrics of every later call are
    // ignored.
    if (m_rootPage)
        return m_rootPage;
    // release() empties m_unplacedContent; from here on the body is reached only through
    // m_contentView.
    auto *body = new QZSecondaryPageView(nullptr, {m_unplacedContent.release()}, nullptr, metrics);
    QZSecondaryPage::Options options;
    options.preferredFirstResponder = m_contentView->preferredFirstResponder();
    // Title and subtitle start empty and are filled by updatePageTitles on the next line.
    m_rootPage = QZSecondaryPage::make(m_configuration.pageID, QString(), std::nullopt, body, options);
    updatePageTitles();
    return m_rootPage;
}

void ModSettingsSurfaceController::update(ModSettingsConfiguration configuration)
{
    // Checked only once the page exists, since its id was taken from the earlier configuration.
    CorvaneCoreUI::precondition(!m_rootPage || configuration.pageID == m_rootPage->id(),
                                "a settings page keeps its page id");
    m_configuration = std::move(configuration);
    // true, so the custom content is built again from the new configuration rather than reused.
    render(true);
}

void ModSettingsSurfaceController::update(ModSettingsAccessibilityStatus accessibilityStatus)
{
    // An equal status returns before rendering, so the existing section views stay in place.
    if (accessibilityStatus == m_accessibilityStatus)
        return;
    m_accessibilityStatus = accessibilityStatus;
    render(false);
}

void ModSettingsSurfaceController::refreshLocalization()
{
    m_contentView->refreshLocalization(m_configuration, m_accessibilityStatus);
    // Before makeRootPage there is no page whose titles need refreshing.
    if (m_rootPage)
        updatePageTitles();
}

void ModSettingsSurfaceController::requestAccessibilityPermission()
{
    // Without a permission section in the configuration, the button actions do nothing.
    if (m_configuration.accessibility)
        m_configuration.accessibility->requestPermission();
}

void ModSettingsSurfaceController::openAccessibilitySystemSettings()
{
    if (m_configuration.accessibility)
        m_configuration.accessibility->openSystemSettings();
}

void ModSettingsSurfaceController::render(bool recreateCustomContent)
{
    const QPointer<ModSettingsSurfaceController> self(this);
    m_contentView->render(m_configuration, m_accessibilityStatus, recreateCustomContent,
                          {[self] {
                               if (self)
                                   self->requestAccessibilityPermission();
                           },
                           [self] {
                               if (self)
                                   self->openAccessibilitySystemSettings();
                           }});
    if (m_rootPage) {
        // Each render replaces the sections, including the language picker, so the page's first
        // responder is pointed at the new control.
        m_rootPage->setPreferredFirstResponder(m_contentView->preferredFirstResponder());
        updatePageTitles();
    }
}

void ModSettingsSurfaceController::updatePageTitles()
{
    const QPointer<ModSettingsSurfaceController> self(this);
    // The titles are passed as functions resolved against the language snapshot of the moment.
    // Once the controller is gone they give an empty title and no subtitle.
    m_rootPage->update(
        [self] {
            return self ? self->m_configuration.title.resolve(self->m_localizationCenter->snapshot()) : QString();
        },
        [self]() -> std::optional<QString> {
            if (!self)
                return std::nullopt;
            return self->m_configuration.introduction.resolve(self->m_localizationCenter->snapshot());
        });
}
