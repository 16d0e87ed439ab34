/*
 * Holds the guide's configuration and current content, builds the guide view once, and wraps that
 * view in a single root page the first time one is asked for. The constructor reads the content
 * from the provider and creates the view, which m_unplacedGuideView owns until makeRootPage hands
 * it to a secondary page body. m_guideView keeps a QPointer to the view throughout.
 * refreshLocalization reads the content again, pushes it into the view and reinstalls the page's
 * title closures.
 */
#include "ModProductGuideSurfaceController.h"

#include "ModProductGuideView.h"

#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Pages/CustomContent.h>
#include <CoreUI/Pages/SecondaryPageView.h>

namespace {

// Calls the host's factory, if there is one, and keeps the view only when QZCustomContent::permits
// accepts it. A rejected view is deleted here. An empty factory and a null result both give
// nullptr, which means the guide shows no custom slot.
QWidget *acceptedCustomView(const std::function<QWidget *()> &factory)
{
    QWidget *view = factory ? factory() : nullptr;
    if (view && !QZCustomContent::permits(view)) {
        delete view;
        return nullptr;
    }
    return view;
}

} // namespace

// These initializers depend on declaration order. m_configuration must be set before m_content
// calls its provider, and m_content must be set before the view is built from it.
ModProductGuideSurfaceController::ModProductGuideSurfaceController(ModProductGuideConfiguration configuration)
    : m_configuration(std::move(configuration))
    , m_content(m_configuration.contentProvider())
    , m_unplacedGuideView(std::make_unique<ModProductGuideView>(
          m_content, acceptedCustomView(m_configuration.customContentViewFactory)))
{
    // The QPointer is taken before ownership leaves m_unplacedGuideView, so guideView still works
    // after makeRootPage releases the view, and it reads null once the widget is destroyed.
    m_guideView = m_unplacedGuideView.get();
}

ModProductGuideSurfaceController::~ModProductGuideSurfaceController() = default;

ModProductGuideView *ModProductGuideSurfaceController::guideView() const
{
    return m_guideView;
}

std::shared_ptr<QZPage> ModProductGuideSurfaceController::makeRootPage(const QZFormPageMetrics &metrics)
{
    // Only the first call builds a page. Every later call returns that page and ignores its
    // metrics.
    if (m_rootPage)
        return m_rootPage;
    // release empties m_unplacedGuideView, so a second build would pass a null view. The early
    // return above prevents that.
    auto *body = new QZSecondaryPageView(nullptr, {m_unplacedGuideView.release()}, nullptr, metrics);
    // The title is left empty because updatePageTitles installs the real title and subtitle
    // straight after.
    m_rootPage = QZSecondaryPage::make(m_configuration.pageID, QString(), std::nullopt, body);
    updatePageTitles();
    return m_rootPage;
}

void ModProductGuideSurfaceController::refreshLocalization()
{
    m_content = m_configuration.contentProvider();
    m_guideView->update(m_content);
    // Before the first makeRootPage there is no page to retitle. When the page is built later, its
    // closures read the newest m_content anyway.
    if (m_rootPage)
        updatePageTitles();
}

void ModProductGuideSurfaceController::updatePageTitles()
{
    // The closures read m_content each time they are called, so they follow later refreshes. The
    // QPointer makes them return an empty title and no subtitle if the page outlives this
    // controller.
    const QPointer<ModProductGuideSurfaceController> self(this);
    m_rootPage->update([self] { return self ? self->m_content.title : QString(); },
                       [self] { return self ? self->m_content.subtitle : std::nullopt; });
}
