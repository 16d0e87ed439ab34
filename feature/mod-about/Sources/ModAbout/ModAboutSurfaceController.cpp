/*
 * Builds the about page's header and content views in the constructor and keeps them in
 * unique_ptrs until makeRootPage moves them into a secondary page view. The page is cached so it
 * is built only once. A localization observation calls refreshLocalization on each language
 * change, re-texting the header and content and, once the page exists, its first responder and
 * titles. The observer and the title closure hold a QPointer, so they do nothing once the
 * controller is gone.
 */
#include "ModAboutSurfaceController.h"

#include "ModAboutContentView.h"
#include "ModAboutL10n.h"
#include "ModAboutURLOpening.h"

#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Pages/FormPageHeaderView.h>
#include <CoreUI/Pages/SecondaryPageView.h>

// The default title provider resolves the library's page-title text on each call, so it follows
// language changes too.
ModAboutSurfaceController::ModAboutSurfaceController(ModAboutInformation information, TitleProvider pageTitle,
                                                     QIcon applicationIcon,
                                                     const std::optional<ModAboutLegalContent> &legalContent,
                                                     std::shared_ptr<ModAboutURLOpening> urlOpener,
                                                     const CustomSectionFactory &customSectionFactory)
    : m_pageTitle(pageTitle ? std::move(pageTitle) : [] { return ModAboutL10n::resolve(ModAboutL10n::Key::pageTitle); })
{
    // The header starts with empty texts; refreshLocalization below fills them before anything is
    // shown.
    auto header = std::make_unique<QZFormPageHeaderView>(QString(), QString());
    m_headerView = header.get();
    m_unplacedHeader = std::move(header);
    QWidget *customSection = customSectionFactory ? customSectionFactory() : nullptr;
    // Legal content that is none becomes an empty document list.
    auto content = std::make_unique<ModAboutContentView>(
        std::move(information), std::move(applicationIcon),
        legalContent ? legalContent->documents() : QList<ModAboutLegalDocument>(), std::move(urlOpener), customSection);
    m_contentView = content.get();
    m_unplacedContent = std::move(content);
    refreshLocalization();
    m_localizationObservation = QZLocalizationCenter::shared()->observe(
        false, [self = QPointer<ModAboutSurfaceController>(this)](const QZLocalizationSnapshot &) {
            if (self)
                self->refreshLocalization();
        });
}

ModAboutSurfaceController::~ModAboutSurfaceController() = default;

ModAboutContentView *ModAboutSurfaceController::contentView() const
{
    return m_contentView;
}

std::shared_ptr<QZPage> ModAboutSurfaceController::makeRootPage(const QZFormPageMetrics &metrics)
{
    if (m_rootPage)
        return m_rootPage;
    // release() hands both views to the page view and leaves the unique_ptrs empty, which is why
    // later calls must return the cached page instead of building again.
    auto *body =
        new QZSecondaryPageView(nullptr, {m_unplacedHeader.release(), m_unplacedContent.release()}, nullptr, metrics);
    QZSecondaryPage::Options options;
    options.preferredFirstResponder = m_contentView->initialFirstResponder();
    m_rootPage = QZSecondaryPage::make(QStringLiteral("about.root"), QString(), std::nullopt, body, options);
    updatePageTitles();
    return m_rootPage;
}

void ModAboutSurfaceController::refreshLocalization()
{
    m_headerView->update(m_pageTitle(), ModAboutL10n::resolve(ModAboutL10n::Key::introduction));
    m_contentView->refreshLocalization();
    // Before makeRootPage there is no page to update; makeRootPage sets the first responder and
    // titles itself.
    if (m_rootPage) {
        m_rootPage->setPreferredFirstResponder(m_contentView->initialFirstResponder());
        updatePageTitles();
    }
}

void ModAboutSurfaceController::updatePageTitles()
{
    // The titles are closures that the page evaluates, so the title provider runs when the page
    // asks for a title.
    m_rootPage->update(
        [self = QPointer<ModAboutSurfaceController>(this)] { return self ? self->m_pageTitle() : QString(); },
        [] { return std::optional<QString>(ModAboutL10n::resolve(ModAboutL10n::Key::introduction)); });
}
