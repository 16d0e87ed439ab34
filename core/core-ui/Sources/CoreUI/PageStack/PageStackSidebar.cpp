// The navigation sidebar of a page-stack window: a return-home button over a list of items, each choice replacing
// the whole stack with the item's fresh root page once every page agreed to leave. The chosen row shows at once
// while the guards decide and falls back to the committed row on a refusal.

#include "PageStackWindowController.h"

#include <QListWidget>
#include <QVBoxLayout>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/NavigationSidebarViews.h>
#include <CoreUI/PageStack/PageStackViews.h>
#include <CoreUI/PageStack/ResponsiveSplitView.h>
#include <CoreUI/Precondition.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUI/WindowStack/WindowStackController.h>

#include <cmath>

using CorvaneCoreUI::NavigationCellView;

// Sets the configuration once, builds the sidebar, selects the initial item without asking any
// guard and refreshes the header; selection comes after the build because it looks up the list and
// the configuration.
void QZPageStackWindowController::configureNavigation(QZPageStackNavigationConfiguration configuration)
{
    CorvaneCoreUI::precondition(!m_navigationConfiguration, "a page-stack window's sidebar is configured once");
    m_navigationConfiguration = std::move(configuration);
    buildNavigationUI();
    selectNavigationItemImmediately(m_navigationConfiguration->initialItemID());
    refreshPageInformation(true);
}

// Empty when no sidebar is configured; otherwise the identifiers in display order.
QStringList QZPageStackWindowController::navigationItemIDs() const
{
    QStringList ids;
    if (m_navigationConfiguration)
        for (const QZPageStackNavigationItem &item : m_navigationConfiguration->items())
            ids.append(item.id());
    return ids;
}

const QZPageStackNavigationItem *QZPageStackWindowController::navigationItem(const std::optional<QString> &id) const
{
    // Null when no sidebar is configured, no identifier is given or none matches.
    return m_navigationConfiguration && id ? m_navigationConfiguration->item(*id) : nullptr;
}

void QZPageStackWindowController::buildNavigationUI()
{
    const QZPageStackNavigationConfiguration &configuration = *m_navigationConfiguration;
    auto *sidebar =
        new QZRootSurfaceView([] { return QZUIDesign::current().atom().surface.subtleBackground; }, nullptr);
    sidebar->setObjectName(QStringLiteral("CorePageStackSidebar"));

    const qreal inset = QZUIDesign::current().component().navigationSidebar.contentInset;
    m_returnHomeButton = new QZButton(configuration.returnHomeTitle(), QZSymbolName(u"chevron.left"),
                                      QZButtonRole::tertiary, QZButtonSize::standard, 0, Qt::AlignLeft, inset);
    m_returnHomeButton->setObjectName(QStringLiteral("CorePageStackReturnHomeButton"));
    m_returnHomeButton->setFlat(configuration.returnHomeStyle() == QZPageStackReturnHomeStyle::plain);
    // Return-home dismisses the whole window through the leave path with returnHome as the reason,
    // rather than popping a page.
    connect(m_returnHomeButton, &QAbstractButton::clicked, this,
            [this] { requestWindowDismissal(QZPageLeaveReason::returnHome); });

    m_navigationList = new QListWidget;
    m_navigationList->setObjectName(QStringLiteral("CorePageStackNavigationList"));
    m_navigationList->setFrameShape(QFrame::NoFrame);
    m_navigationList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate, parented to the list, paints only selection and focus; each row's content is
    // the cell widget set in reloadNavigationRows.
    m_navigationList->setItemDelegate(new CorvaneCoreUI::NavigationRowDelegate(m_navigationList));
    m_navigationList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_navigationList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the list fills a background, so the sidebar surface shows around
    // the rows.
    m_navigationList->viewport()->setAutoFillBackground(false);
    m_navigationList->setAutoFillBackground(false);
    m_navigationList->setSpacing(1);
    // Selection changes carry the user's choice of another row; changes made by the code itself
    // are screened out by m_isUpdatingNavigationSelection inside the handler.
    connect(m_navigationList, &QListWidget::itemSelectionChanged, this, [this] { navigationSelectionChanged(); });
    connect(m_navigationList, &QListWidget::clicked, this,
            [this](const QModelIndex &index) { navigationRowClicked(index.row()); });
    // The arrows choose a row by selecting it; Return on the chosen row brings its root page back, as a click does.
    connect(m_navigationList, &QListWidget::activated, this,
            [this](const QModelIndex &index) { navigationRowClicked(index.row()); });

    auto *layout = new QVBoxLayout(sidebar);
    layout->addWidget(m_returnHomeButton);
    layout->addWidget(m_navigationList, 1);
    // On the list: the sidebar's own hook, which paints its surface in the appearance in force, must stay.
    QZUIDesign::onRestyle(m_navigationList, [layout, this] {
        const QZUIDesignTokens design = QZUIDesign::current();
        const int inset = int(std::lround(design.component().navigationSidebar.contentInset));
        const int gap = int(std::lround(design.atom().layout.compact));
        layout->setContentsMargins(inset, gap, inset, inset);
        layout->setSpacing(gap);
        m_returnHomeButton->setFixedHeight(int(std::lround(design.component().navigationSidebar.rowHeight)));
    });

    // The pages move from the window into the split view's detail pane.
    QLayout *windowLayout = m_window->layout();
    // The root view leaves the window's layout before the split view takes it as its detail view;
    // the split view, parented to the window, then takes its place in the layout.
    windowLayout->removeWidget(m_rootView);
    m_splitViewController =
        new QZResponsiveSplitViewController(configuration.splitMetrics(), sidebar, m_rootView.data(), m_window.get());
    m_splitViewController->setObjectName(QStringLiteral("CorePageStackSplitView"));
    windowLayout->addWidget(m_splitViewController);
    m_splitViewController->resolveLayoutIfNeeded(true);
}

void QZPageStackWindowController::reloadNavigationRows()
{
    if (!m_navigationList)
        return;
    // std::exchange keeps the previous flag so a nested call restores it instead of clearing it;
    // while the flag is set, the selection signals fired by clear() and by reselection start no
    // navigation.
    const bool wasUpdating = std::exchange(m_isUpdatingNavigationSelection, true);
    // Clearing deletes the rows and their cell widgets, so titles and symbols are read afresh from
    // each item.
    m_navigationList->clear();
    for (const QZPageStackNavigationItem &item : m_navigationConfiguration->items()) {
        auto *row = new QListWidgetItem(m_navigationList);
        row->setData(Qt::AccessibleTextRole, item.title());
        m_navigationList->setItemWidget(row, new NavigationCellView(item.title(), item.systemSymbolName(), {}));
    }
    if (const std::optional<QZPageStackNavigationFooterAction> &footer = m_navigationConfiguration->footerAction()) {
        auto *row = new QListWidgetItem(m_navigationList);
        // Enabled but not selectable, so the list never selects the footer row; its cell has an
        // activation and so receives the presses.
        row->setFlags(Qt::ItemIsEnabled);
        row->setData(Qt::AccessibleTextRole, footer->title());
        auto *cell = new NavigationCellView(footer->title(), footer->systemSymbolName(),
                                            [footer = *footer] { footer.perform(); });
        cell->setObjectName(QStringLiteral("CorePageStackNavigationFooterAction"));
        m_navigationList->setItemWidget(row, cell);
    }
    // The pending or committed row is selected again after the rebuild.
    restoreNavigationSelection();
    m_isUpdatingNavigationSelection = wasUpdating;
}

void QZPageStackWindowController::restoreNavigationSelection()
{
    if (!m_navigationConfiguration)
        return;
    // A pending item, chosen but still waiting on guards, wins over the committed one, so the
    // picked row stays shown while the guards decide.
    const std::optional<QString> target =
        m_pendingNavigationItemID ? m_pendingNavigationItemID : m_selectedNavigationItemID;
    const std::optional<int> row = target ? m_navigationConfiguration->row(*target) : std::nullopt;
    if (!row || !m_navigationList)
        return;
    // Reselects only when the current row differs, the selection is not exactly one row, or the
    // target is not selected, so a matching list emits no signal. The flag keeps this reselection
    // from starting a new request.
    if (m_navigationList->currentRow() != *row || m_navigationList->selectedItems().size() != 1
        || !m_navigationList->item(*row)->isSelected()) {
        const bool wasUpdating = std::exchange(m_isUpdatingNavigationSelection, true);
        m_navigationList->setCurrentRow(*row, QItemSelectionModel::ClearAndSelect);
        m_isUpdatingNavigationSelection = wasUpdating;
    }
    // Every cell's colours follow the target row; the footer cell sits past the item rows, so it
    // is never the target.
    for (int i = 0; i < m_navigationList->count(); ++i)
        if (auto *cell = dynamic_cast<NavigationCellView *>(m_navigationList->itemWidget(m_navigationList->item(i))))
            cell->setNavigationSelected(i == *row);
}

void QZPageStackWindowController::navigationSelectionChanged()
{
    if (m_isUpdatingNavigationSelection)
        return;
    const QList<QListWidgetItem *> selected = m_navigationList->selectedItems();
    // -1 when no row or several rows are selected; any row at or past the item count also leads to
    // a plain restore.
    const int row = selected.size() == 1 ? m_navigationList->row(selected.first()) : -1;
    if (row >= 0 && row < int(m_navigationConfiguration->items().size()))
        requestNavigationSelection(m_navigationConfiguration->items()[std::size_t(row)].id(), {});
    else
        restoreNavigationSelection();
}

void QZPageStackWindowController::navigationRowClicked(int row)
{
    // A click on the committed row, which changes no selection: the item's root page comes back.
    if (m_isUpdatingNavigationSelection || row < 0 || row >= int(m_navigationConfiguration->items().size()))
        return;
    const QString &id = m_navigationConfiguration->items()[std::size_t(row)].id();
    // Only a committed row with nothing pending re-requests; with one page on the stack that just
    // refocuses it, otherwise the pages above are asked to leave.
    if (m_selectedNavigationItemID == id && !m_pendingNavigationItemID)
        requestNavigationSelection(id, {});
}

// Skips every guard: commits the item, drops any pending one and replaces the stack without a
// transition. Unknown identifiers are ignored.
void QZPageStackWindowController::selectNavigationItemImmediately(const QString &id)
{
    const QZPageStackNavigationItem *item = navigationItem(id);
    if (!item)
        return;
    m_selectedNavigationItemID = id;
    m_pendingNavigationItemID.reset();
    restoreNavigationSelection();
    replaceStack(item->makeRootPage(*this), TransitionDirection::none);
}

// Goes through the guards as a user choice would, then focuses the window once the choice is
// committed; the QPointer turns the completion into nothing if the controller is destroyed first.
void QZPageStackWindowController::presentNavigationItem(const QString &id)
{
    if (!navigationItem(id))
        return;
    requestNavigationSelection(id, [self = QPointer(this)] {
        if (self)
            self->focus();
    });
}

void QZPageStackWindowController::requestNavigationSelection(const QString &id, std::function<void()> completion)
{
    const QZPageStackNavigationItem *item = navigationItem(id);
    // While another transition is busy, or for an unknown identifier, the list falls back to the
    // pending or committed row.
    if (isBusy() || !item) {
        restoreNavigationSelection();
        return;
    }
    // Choosing the committed item while its root page is the only page replaces nothing: the
    // completion runs and focus returns to that page.
    if (m_selectedNavigationItemID == id && m_pages.size() == 1) {
        m_pendingNavigationItemID.reset();
        restoreNavigationSelection();
        if (completion)
            completion();
        focusCurrentPage();
        return;
    }
    m_pendingNavigationItemID = id;
    restoreNavigationSelection();
    // Built from reverse iterators, so the snapshot lists pages from the top of the stack down;
    // the later comparison uses the same order.
    PageList snapshot(m_pages.crbegin(), m_pages.crend());
    // With no page holding a guard the choice commits at once, without starting a task.
    if (std::none_of(snapshot.cbegin(), snapshot.cend(), [](const auto &page) { return bool(page->requestLeave()); })) {
        commitNavigationSelection(id, *item, completion);
        return;
    }
    // Otherwise the guards run in a transition task identified by taskID; the lambda owns copies
    // of the identifier, the snapshot and the completion.
    startTransitionTask([id, snapshot = std::move(snapshot), completion = std::move(completion)](
                            QPointer<QZPageStackWindowController> self, quint64 taskID, std::stop_token token) {
        return selectAfterGuards(self, taskID, id, snapshot, completion, std::move(token));
    });
}

QCoro::Task<void> QZPageStackWindowController::selectAfterGuards(QPointer<QZPageStackWindowController> self,
                                                                 quint64 taskID, QString id, PageList snapshot,
                                                                 std::function<void()> completion,
                                                                 std::stop_token token)
{
    // The controller may be gone before the task first runs.
    if (!self)
        co_return;
    QCoro::Task<bool> asking = askGuards(snapshot, QZPageLeaveReason::navigationSelection, token);
    const bool agreed = co_await std::move(asking);
    // After the await, a destroyed controller or a newer task makes this answer stale, and it is
    // dropped without touching any state.
    if (!self || taskID != self->m_transitionTaskID)
        co_return;
    const QZPageStackNavigationItem *item = self->navigationItem(id);
    // Commits only if every guard agreed, no stop was requested, the item still exists and the
    // stack holds the same pages in the same order; a page pushed while a guard was asking changes
    // the list, and the choice is abandoned.
    if (agreed && !token.stop_requested() && item
        && PageList(self->m_pages.crbegin(), self->m_pages.crend()) == snapshot) {
        self->commitNavigationSelection(id, *item, completion);
        co_return;
    }
    // On a refusal or a changed stack the pending row is dropped, the list returns to the
    // committed row and the task is finished.
    self->m_pendingNavigationItemID.reset();
    self->restoreNavigationSelection();
    self->finishTransitionTask(taskID);
}

// The committed item is set before the stack is replaced, so the list already shows the new row
// when the factory builds the root page; the transition task is released before the completion
// runs.
void QZPageStackWindowController::commitNavigationSelection(const QString &id, const QZPageStackNavigationItem &item,
                                                            const std::function<void()> &completion)
{
    m_selectedNavigationItemID = id;
    m_pendingNavigationItemID.reset();
    restoreNavigationSelection();
    replaceStack(item.makeRootPage(*this), TransitionDirection::none);
    m_transitionTask.reset();
    if (completion)
        completion();
}
