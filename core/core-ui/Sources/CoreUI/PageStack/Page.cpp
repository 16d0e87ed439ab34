/*
 * Implements the page that a page-stack window shows, along with the factories that features use
 * to build secondary pages. The constructor checks the identifier and content view, then stores
 * the hooks and text providers. update swaps both providers and tells the holding window through
 * the change handler that window installs. Every factory ends in the one private constructor, and
 * a content view that is not already a page surface is wrapped in a secondary page view laid out
 * by the given or default form metrics.
 */
#include "Page.h"

#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Pages/SecondaryPageView.h>
#include <CoreUI/Precondition.h>

QZPage::QZPage(QString id, QWidget *contentView, TitleProvider title, SubtitleProvider subtitle,
               QZPageHeaderStyle headerStyle, QZPageFocusBehavior focusBehavior, QWidget *preferredFirstResponder,
               Hook onAppear, Hook onDisappear, LeaveGuard requestLeave)
    : m_id(std::move(id))
    , m_contentView(contentView)
    , m_headerStyle(headerStyle)
    , m_focusBehavior(focusBehavior)
    , m_preferredFirstResponder(preferredFirstResponder)
    , m_onAppear(std::move(onAppear))
    , m_onDisappear(std::move(onDisappear))
    , m_requestLeave(std::move(requestLeave))
    , m_titleProvider(std::move(title))
    , m_subtitleProvider(std::move(subtitle))
{
    CorvaneCoreUI::precondition(!m_id.isEmpty(), "a page's identifier must not be empty");
    CorvaneCoreUI::precondition(contentView != nullptr, "a page needs a content view");
}

// m_contentView is a QPointer, so a view already deleted elsewhere reads as null here and is not
// deleted a second time.
QZPage::~QZPage()
{
    // A window that still shows the view has let go of the page already; the view goes with the page otherwise.
    if (m_contentView && !m_contentView->parentWidget())
        delete m_contentView.data();
}

// The providers are replaced before the handler runs, so a window reading title() inside it sees
// the new text; with no holding window the handler is empty and nothing is refreshed.
void QZPage::update(TitleProvider title, SubtitleProvider subtitle)
{
    m_titleProvider = std::move(title);
    m_subtitleProvider = std::move(subtitle);
    if (m_changeHandler)
        m_changeHandler();
}

// The providers capture copies of the texts, so later reads return these same strings until the
// next update.
void QZPage::update(const QString &title, const std::optional<QString> &subtitle)
{
    update([title] { return title; }, [subtitle] { return subtitle; });
}

QZSecondaryPage::QZSecondaryPage(QString id, TitleProvider title, SubtitleProvider subtitle,
                                 QZPageSurfaceView *contentView, Options options)
    : QZPage(std::move(id), contentView, std::move(title), std::move(subtitle), options.headerStyle,
             options.focusBehavior, options.preferredFirstResponder, std::move(options.onAppear),
             std::move(options.onDisappear), std::move(options.requestLeave))
{
}

namespace {

// A view that already is a page surface is used as it stands and the metrics are ignored; any
// other view becomes the single body view of a new secondary page view.
QZPageSurfaceView *pageSurface(QWidget *contentView, const QZFormPageMetrics &metrics)
{
    if (auto *surface = dynamic_cast<QZPageSurfaceView *>(contentView))
        return surface;
    return new QZSecondaryPageView(nullptr, {contentView}, nullptr, metrics);
}

} // namespace

std::shared_ptr<QZSecondaryPage> QZSecondaryPage::make(QString id, TitleProvider title, SubtitleProvider subtitle,
                                                       QWidget *contentView, Options options)
{
    // Forwards with default-constructed form metrics to the overload that wraps the view.
    return make(std::move(id), std::move(title), std::move(subtitle), contentView, QZFormPageMetrics(),
                std::move(options));
}

std::shared_ptr<QZSecondaryPage> QZSecondaryPage::make(QString id, TitleProvider title, SubtitleProvider subtitle,
                                                       QWidget *contentView, const QZFormPageMetrics &metrics,
                                                       Options options)
{
    // The constructor is private, which make_shared cannot reach, so the page is built with new
    // and handed to shared_ptr.
    return std::shared_ptr<QZSecondaryPage>(new QZSecondaryPage(std::move(id), std::move(title), std::move(subtitle),
                                                                pageSurface(contentView, metrics), std::move(options)));
}

std::shared_ptr<QZSecondaryPage> QZSecondaryPage::make(QString id, const QString &title,
                                                       const std::optional<QString> &subtitle, QWidget *contentView,
                                                       Options options)
{
    // Forwards with default-constructed form metrics to the fixed-text overload below.
    return make(std::move(id), title, subtitle, contentView, QZFormPageMetrics(), std::move(options));
}

std::shared_ptr<QZSecondaryPage> QZSecondaryPage::make(QString id, const QString &title,
                                                       const std::optional<QString> &subtitle, QWidget *contentView,
                                                       const QZFormPageMetrics &metrics, Options options)
{
    // Turns the fixed texts into providers that return captured copies, then wraps the view as the
    // provider overload does.
    return make(
        std::move(id), [title] { return title; }, [subtitle] { return subtitle; }, contentView, metrics,
        std::move(options));
}

std::shared_ptr<QZSecondaryPage> QZSecondaryPage::withBody(QString id, TitleProvider title, SubtitleProvider subtitle,
                                                           const std::vector<QWidget *> &body,
                                                           const QZFormPageMetrics &metrics, Options options)
{
    // Unlike make, this always builds a new secondary page view, even when a body view is itself a
    // page surface.
    return std::shared_ptr<QZSecondaryPage>(
        new QZSecondaryPage(std::move(id), std::move(title), std::move(subtitle),
                            new QZSecondaryPageView(nullptr, body, nullptr, metrics), std::move(options)));
}
