/*
 * Builds the window of a page stack: a header with a back button, a title and a subtitle, above a
 * container holding the top page's view. The window is registered with a window stack, either its
 * own or a shared one, as a root or as a child node, together with a leave guard that asks the
 * pages and a hook that runs after dismissal. The header follows the top page and the
 * localization. Presentation, layout and keyboard focus of the current page are driven from here.
 * The window must exist before buildUI fills it and before registration hands it to the stack.
 */
#include "PageStackWindowController.h"

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/PageStackViews.h>
#include <CoreUI/PageStack/ResponsiveSplitView.h>
#include <CoreUI/Precondition.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUI/UIL10n.h>
#include <CoreUI/WindowStack/WindowStackController.h>

#include <cmath>

using CorvaneCoreUI::PageStackHeaderView;
using CorvaneCoreUI::PageStackWindow;

namespace {

// A standalone window opens at 900 × 640 wherever it is put and keeps a frame of its own.
QZWindowLayoutMetrics standaloneMetrics()
{
    return QZWindowLayoutMetrics(QSizeF(1, 1), QSizeF(900, 640), QSizeF(1, 1), 0, 160, 44);
}

std::unique_ptr<QZWindowStackController> makeOwnedStack(const QString &identifier)
{
    // An empty identifier fails before any stack is made; the same identifier also becomes the
    // window's node ID.
    CorvaneCoreUI::precondition(!identifier.isEmpty(), "a page-stack window's identifier must not be empty");
    return std::make_unique<QZWindowStackController>(standaloneMetrics());
}

QZPageContentLayout defaultContentLayout()
{
    const QZComponentTokens::Form form = QZUIDesign::current().component().form;
    return {form.preferredContentWidth, form.horizontalInset, QZFormPageAlignment::centered};
}

} // namespace

QZPageStackWindowController::ReducesMotion QZPageStackWindowController::systemReducesMotion()
{
    return [] { return QZDisplayOptions::shared().reduceMotion(); };
}

QZPageStackWindowController::QZPageStackWindowController(const QString &identifier, const QString &title,
                                                         ReducesMotion reducesMotion)
    : QZPageStackWindowController(identifier, title, makeOwnedStack(identifier), std::move(reducesMotion))
{
}

QZPageStackWindowController::QZPageStackWindowController(const QString &identifier, const QString &title,
                                                         std::unique_ptr<QZWindowStackController> ownedStack,
                                                         ReducesMotion reducesMotion)
    : QZPageStackWindowController(identifier, title, *ownedStack, QZWindowStackNodeID(identifier), std::nullopt,
                                  std::move(reducesMotion))
{
    m_ownedWindowStack = std::move(ownedStack);
}

QZPageStackWindowController::QZPageStackWindowController(const QString &identifier, const QString &title,
                                                         QZWindowStackController &windowStack,
                                                         const QZWindowStackNodeID &nodeID,
                                                         const QZWindowStackNodeID &parentNodeID,
                                                         ReducesMotion reducesMotion)
    : QZPageStackWindowController(identifier, title, windowStack, nodeID,
                                  std::optional<QZWindowStackNodeID>(parentNodeID), std::move(reducesMotion))
{
}

QZPageStackWindowController::QZPageStackWindowController(const QString &identifier, const QString &title,
                                                         QZWindowStackController &windowStack,
                                                         const QZWindowStackNodeID &nodeID,
                                                         const std::optional<QZWindowStackNodeID> &parentNodeID,
                                                         ReducesMotion reducesMotion)
    : m_windowStack(windowStack)
    , m_nodeID(nodeID)
    , m_reducesMotion(std::move(reducesMotion))
{
    // The window's close button goes through closeRequested, and its becoming active restores the
    // page's focus.
    m_window = std::make_unique<PageStackWindow>([this] { closeRequested(); }, [this] { focusCurrentPage(); });
    m_window->setObjectName(identifier);
    m_window->setWindowTitle(title);
    m_window->resize(900, 640);
    buildUI();

    QZWindowStackController::LeaveGuard leaveGuard = [self = QPointer(this)](QZWindowStackDismissReason reason,
                                                                             std::stop_token token) {
        return mayDismissWindow(self, reason, std::move(token));
    };
    QZWindowStackController::DismissalHook didDismiss = [self = QPointer(this)] {
        if (self)
            self->windowStackDidDismiss();
    };
    // With a parent the window becomes a child node; without one it becomes the stack's root.
    if (parentNodeID)
        m_windowStack.registerNode(nodeID, *parentNodeID, m_window.get(), std::move(leaveGuard), std::move(didDismiss));
    else
        m_windowStack.installRoot(nodeID, m_window.get(), std::move(leaveGuard), std::move(didDismiss));

    // Localization changes refresh the header and reload the sidebar rows; the QPointer keeps a
    // late callback from touching a destroyed controller.
    m_localizationObservation =
        QZLocalizationCenter::shared()->observe(true, [self = QPointer(this)](const QZLocalizationSnapshot &) {
            if (self)
                self->refreshPageInformation(true);
        });
}

QZPageStackWindowController::~QZPageStackWindowController()
{
    // Callbacks and the pending task are stopped before the node is unregistered, and the pages'
    // views are detached before the window is deleted. The window is deleted in the body, so it
    // goes before any owned stack, which is destroyed with the members afterwards.
    m_localizationObservation.reset();
    cancelTransitionTask();
    stopSlide();
    m_windowStack.unregister(m_nodeID);
    // The pages outlive the window when their owners keep them: their views leave it first.
    for (const std::shared_ptr<QZPage> &page : m_pages) {
        unbind(page);
        detachContentView(page);
    }
    m_window.reset();
}

QWidget *QZPageStackWindowController::window() const
{
    return m_window.get();
}

void QZPageStackWindowController::buildUI()
{
    // Widgets here are created without parents and end up owned by the window through the layouts
    // they are added to.
    auto *rootView = new QZPageSurfaceView(QStringLiteral("CorePageStackRoot"));
    m_rootView = rootView;

    const QString backLabel = QZUIL10n::resolve(QZUIL10n::Key::back);
    m_backButton = new QZIconButton(QZSymbolName(u"chevron.left"), backLabel, QZButtonRole::tertiary,
                                    QZIconButtonSize::standard, QZIconButtonChrome::plain);
    m_backButton->setObjectName(QStringLiteral("CorePageStackBackButton"));
    m_backButton->setToolTip(backLabel);
    // The back button pops the top page with backButton as the reason; on a single page this turns
    // into a window dismissal.
    connect(m_backButton, &QAbstractButton::clicked, this, [this] { pop(QZPageLeaveReason::backButton); });

    const QZAtomicTokens::Text text = QZUIDesign::current().atom().text;
    m_titleLabel = new QZTextLabel(QString(), text.style(QZTextRole::display), Qt::AlignLeading, 1);
    m_titleLabel->setObjectName(QStringLiteral("CorePageStackTitle"));
    m_subtitleLabel =
        new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::secondary), Qt::AlignLeading, 2);
    m_subtitleLabel->setObjectName(QStringLiteral("CorePageStackSubtitle"));
    auto *titleBlock = new QWidget;
    auto *titleLayout = new QVBoxLayout(titleBlock);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_titleLabel);
    titleLayout->addWidget(m_subtitleLabel);

    m_headerView = new PageStackHeaderView(m_backButton, titleBlock);
    m_contentContainer = new QWidget;
    m_contentContainer->setObjectName(QStringLiteral("CorePageStackContentContainer"));
    m_contentLayout = new QVBoxLayout(m_contentContainer);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);

    auto *rootLayout = new QVBoxLayout(rootView);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);
    rootLayout->addWidget(m_headerView);
    rootLayout->addWidget(m_contentContainer, 1);

    auto *windowLayout = new QVBoxLayout(m_window.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(rootView);

    // The hook is attached to the title block and resizes the back button to a square of the
    // token's size.
    QZUIDesign::onRestyle(titleBlock, [titleLayout, this] {
        const auto tokens = QZUIDesign::current().component().pageStack;
        titleLayout->setSpacing(int(std::lround(tokens.titleSpacing)));
        const int backSize = int(std::lround(tokens.backButtonSize));
        m_backButton->setFixedSize(backSize, backSize);
    });
    // The header uses the default form layout until a page provides its own.
    m_headerView->updateContentLayout(defaultContentLayout());
}

std::shared_ptr<QZPage> QZPageStackWindowController::topPage() const
{
    return m_pages.empty() ? nullptr : m_pages.back();
}

std::shared_ptr<QZPage> QZPageStackWindowController::rootPage() const
{
    return m_pages.empty() ? nullptr : m_pages.front();
}

QStringList QZPageStackWindowController::pageIDs() const
{
    QStringList ids;
    for (const std::shared_ptr<QZPage> &page : m_pages)
        ids.append(page->id());
    return ids;
}

bool QZPageStackWindowController::isWindowVisible() const
{
    // A minimized window counts as not visible, so onAppear is held back while it is minimized.
    return m_window->isVisible() && !m_window->isMinimized();
}

void QZPageStackWindowController::updatePageInformation()
{
    refreshPageInformation(true);
}

void QZPageStackWindowController::refreshPageInformation(bool reloadNavigationItems)
{
    // With a sidebar, true reloads the navigation rows and false only restores the selection.
    if (m_navigationConfiguration) {
        if (m_returnHomeButton) {
            const QString returnHome = m_navigationConfiguration->returnHomeTitle();
            m_returnHomeButton->update(returnHome);
            m_returnHomeButton->setToolTip(returnHome);
            m_returnHomeButton->setAccessibleName(returnHome);
        }
        if (reloadNavigationItems)
            reloadNavigationRows();
        else
            restoreNavigationSelection();
    }
    const std::shared_ptr<QZPage> page = topPage();
    // With no page, both titles are cleared and the rest of the header is left as it was.
    if (!page) {
        m_titleLabel->setText(QString());
        m_subtitleLabel->setText(QString());
        return;
    }
    const auto *surface = dynamic_cast<const QZPageSurfaceView *>(page->contentView());
    m_headerView->updateContentLayout(surface ? surface->pageContentLayout() : defaultContentLayout());

    const QString title = page->title();
    const QString subtitle = page->subtitle().value_or(QString());
    m_titleLabel->setText(title);
    m_subtitleLabel->setText(subtitle);
    m_subtitleLabel->setHidden(subtitle.isEmpty());

    // At the sidebar root, meaning a sidebar with exactly one page, the header and back button are
    // hidden and the window takes the selected item's title.
    const bool atSidebarRoot = isAtSidebarRoot();
    m_headerView->setHidden(page->headerStyle() == QZPageHeaderStyle::hidden || atSidebarRoot);
    m_backButton->setHidden(atSidebarRoot);

    const QString backLabel = QZUIL10n::resolve(QZUIL10n::Key::back);
    m_backButton->update(QZSymbolName(u"chevron.left"), backLabel);
    m_backButton->setToolTip(backLabel);
    const QZPageStackNavigationItem *selected = navigationItem(m_selectedNavigationItemID);
    m_window->setWindowTitle(atSidebarRoot && selected ? selected->title() : title);
}

bool QZPageStackWindowController::isAtSidebarRoot() const
{
    return m_navigationConfiguration && m_pages.size() == 1;
}

void QZPageStackWindowController::present()
{
    auto willPresent = [self = QPointer(this)] {
        if (!self)
            return;
        // Only a window that is neither shown nor minimized gets the first-presentation work: the
        // split view resolves its layout and the top page hears onAppear. A minimized window is
        // only laid out again.
        if (!self->m_window->isVisible() && !self->m_window->isMinimized()) {
            if (self->m_splitViewController)
                self->m_splitViewController->resolveLayoutIfNeeded(true);
            self->prepareCurrentPageForFirstPresentation();
        }
        self->layoutCurrentPage();
    };
    // Focus moves only when the window stack reports that the window really was presented.
    auto completion = [self = QPointer(this)](bool presented) {
        if (self && presented)
            self->focusCurrentPage();
    };
    m_windowStack.present(m_nodeID, std::move(willPresent), std::move(completion));
}

void QZPageStackWindowController::prepareCurrentPageForFirstPresentation()
{
    // Each first presentation gets a new session ID. The layout runs before onAppear so the hook
    // sees geometry, and again after it so any changes the hook made are laid out.
    m_presentationSessionID = QUuid::createUuid();
    layoutCurrentPage();
    if (const std::shared_ptr<QZPage> page = topPage())
        if (const QZPage::Hook onAppear = page->onAppear())
            onAppear();
    layoutCurrentPage();
}

void QZPageStackWindowController::layoutCurrentPage()
{
    const std::shared_ptr<QZPage> page = topPage();
    if (!page)
        return;
    // The window's layout is activated before the page's own, so the page is laid out inside its
    // final container.
    if (QLayout *layout = m_window->layout())
        layout->activate();
    if (QLayout *layout = page->contentView()->layout())
        layout->activate();
}

void QZPageStackWindowController::focusCurrentPage()
{
    const std::shared_ptr<QZPage> page = topPage();
    // A page that asks for user-initiated focus never has focus moved for it, and a focused
    // sidebar list in a visible window keeps the focus.
    if (!page || page->focusBehavior() == QZPageFocusBehavior::userInitiated)
        return;
    if (m_navigationList && isWindowVisible() && m_navigationList->hasFocus())
        return;
    QWidget *content = page->contentView();
    // A control of the page that has the keys keeps them, as in any window the user comes back to: only a page
    // without one of its own gives them to its first control.
    if (const QWidget *focus = m_window->focusWidget(); focus && content->isAncestorOf(focus) && focus->isVisible())
        return;
    QWidget *target = page->preferredFirstResponder();
    // When the page names no preferred control, this walks the focus chain from the content view
    // until it wraps back to it. It takes the first descendant that accepts tab focus, is enabled
    // and is visible within the content.
    for (QWidget *next = content->nextInFocusChain(); !target && next && next != content;
         next = next->nextInFocusChain()) {
        if (content->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled()
            && next->isVisibleTo(content))
            target = next;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void QZPageStackWindowController::closeRequested()
{
    // With a sidebar a close dismisses the whole window; without one it pops the top page, and on
    // a single page that too becomes a dismissal.
    if (m_navigationConfiguration)
        requestWindowDismissal(QZPageLeaveReason::closeButton);
    else
        pop(QZPageLeaveReason::closeButton);
}
