#include "ProfileSidebarView.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <CoreUI/Components/ClearScrollArea.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

#include <cmath>
#include <utility>

#include "ProfileSidebarCellView.h"
#include "ProfileSidebarRows.h"

BerthixProfileSidebarView::BerthixProfileSidebarView(QWidget *parent)
    : QWidget(parent)
    , m_scrollArea(new QScrollArea(this))
    , m_table(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_table))
    , m_addRow(new BerthixProfileSidebarAddRowView)
{
    setObjectName(QStringLiteral("Berthix.ProfileSidebar"));
    setFocusPolicy(Qt::StrongFocus);
    // The sidebar itself takes the keys and shows where they are; the scroll area around its rows is no stop.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addWidget(m_addRow);
    m_rowsLayout->addStretch(1);
    CorvaneCoreUI::setClearScrollDocument(m_scrollArea, m_table);
    auto *pinned = new QVBoxLayout(this);
    pinned->setContentsMargins(0, 0, 0, 0);
    pinned->addWidget(m_scrollArea);

    const QPointer<BerthixProfileSidebarView> self(this);
    m_addRow->onPressed = [self] {
        if (self)
            self->choose(self->m_snapshots.size());
    };
    updateVisibleAddCell();
    // The rows' heights follow the text size as well as the width.
    QZUIDesign::onRestyle(this, [this] { updateRowHeights(); });
    m_scrollArea->viewport()->installEventFilter(this);
}

BerthixProfileSidebarView::~BerthixProfileSidebarView() = default;

void BerthixProfileSidebarView::setImageProvider(BerthixDockImageProvider imageProvider)
{
    m_imageProvider = std::move(imageProvider);
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        configureProfileCell(row);
}

void BerthixProfileSidebarView::update(const QList<BerthixProfileCardSnapshot> &cards, const QString &activeProfile,
                                       bool isEnabled, bool areItemActionsEnabled, bool isAddProfileEnabled,
                                       const QSet<QString> &customIconBundleIDs)
{
    const bool cardsChanged = cards != m_snapshots;
    const bool activeChanged = activeProfile != m_activeProfile;
    const bool enabledChanged = isEnabled != m_isInteractionEnabled;
    const bool itemActionsChanged = areItemActionsEnabled != m_areItemActionsEnabled;
    const bool addChanged = isAddProfileEnabled != m_isAddProfileEnabled;
    const bool customIconsChanged = customIconBundleIDs != m_customIconBundleIDs;
    if (!cardsChanged && !activeChanged && !enabledChanged && !itemActionsChanged && !addChanged
        && !customIconsChanged) {
        // A switch the application did not make (declined or refused) leaves the clicked card selected until here.
        if (m_selectedRow != activeRow())
            selectActiveProfile();
        return;
    }
    const bool countChanged = cards.size() != m_snapshots.size();
    const QList<BerthixProfileCardSnapshot> previous = std::exchange(m_snapshots, cards);
    m_activeProfile = activeProfile;
    m_isInteractionEnabled = isEnabled;
    m_areItemActionsEnabled = areItemActionsEnabled;
    m_isAddProfileEnabled = isAddProfileEnabled;
    m_customIconBundleIDs = customIconBundleIDs;
    m_table->setEnabled(isEnabled);
    if (countChanged) {
        reloadRows();
        selectActiveProfile();
        return;
    }
    // Each icon change moves every card's icon revision; rebuilding the cards' texts and actions for it as well
    // would cost a start that puts a hundred icons back a redraw of every card per icon.
    if (cardsChanged)
        updateRowHeights();
    const bool chromeChanged = activeChanged || enabledChanged || itemActionsChanged;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const BerthixProfileCardSnapshot &before = previous[row];
        const BerthixProfileCardSnapshot &now = m_snapshots[row];
        if (chromeChanged || before.name != now.name || before.createdAt != now.createdAt)
            configureProfileCellChrome(row);
        if (customIconsChanged || before.items != now.items || before.iconRevision != now.iconRevision
            || before.presentationSettings != now.presentationSettings)
            configureProfileCellPreview(row);
    }
    if (enabledChanged || addChanged)
        updateVisibleAddCell();
    if (activeChanged)
        selectActiveProfile();
}

void BerthixProfileSidebarView::refreshLocalization()
{
    reloadRows();
    selectActiveProfile();
}

QStringList BerthixProfileSidebarView::presentedProfileNames() const
{
    QStringList names;
    for (const BerthixProfileCardSnapshot &card : m_snapshots)
        names.append(card.name);
    return names;
}

// Every row anew: as many card rows as cards, each configured, then the add row.
void BerthixProfileSidebarView::reloadRows()
{
    while (m_rows.size() > m_snapshots.size())
        delete m_rows.takeLast();
    while (m_rows.size() < m_snapshots.size()) {
        auto *row = new BerthixProfileSidebarRowView(m_table);
        ++m_createdRowCount;
        const qsizetype index = m_rows.size();
        const QPointer<BerthixProfileSidebarView> self(this);
        row->onPressed = [self, index] {
            if (self)
                self->choose(index);
        };
        m_rowsLayout->insertWidget(int(index), row);
        m_rows.append(row);
    }
    // Tab goes from the sidebar through the cards' action buttons in order, as they stand beneath it, wherever the
    // window's other stops were made.
    QWidget *previousStop = this;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        configureProfileCell(row);
        QWidget *actions = m_rows[row]->cell()->actionButton();
        QWidget::setTabOrder(previousStop, actions);
        previousStop = actions;
    }
    if (m_selectedRow && *m_selectedRow >= m_rows.size())
        setSelectedRow(std::nullopt);
    updateVisibleAddCell();
    updateRowHeights();
}

void BerthixProfileSidebarView::configureProfileCell(qsizetype row)
{
    configureProfileCellChrome(row);
    configureProfileCellPreview(row);
}

// The last profile cannot be deleted from here.
void BerthixProfileSidebarView::configureProfileCellChrome(qsizetype row)
{
    BerthixProfileSidebarCellView *cell = m_rows[row]->cell();
    cell->updateChrome(m_snapshots[row], m_isInteractionEnabled, m_areItemActionsEnabled,
                       m_areItemActionsEnabled && m_snapshots.size() > 1);
    const QPointer<BerthixProfileSidebarView> self(this);
    cell->onRename = [self](const QString &name) {
        if (self && self->onRenameProfile)
            self->onRenameProfile(name);
    };
    cell->onDelete = [self](const QString &name) {
        if (self && self->onDeleteProfile)
            self->onDeleteProfile(name);
    };
}

void BerthixProfileSidebarView::configureProfileCellPreview(qsizetype row)
{
    m_rows[row]->cell()->updatePreview(m_snapshots[row], m_imageProvider, m_customIconBundleIDs);
}

void BerthixProfileSidebarView::updateVisibleAddCell()
{
    m_addRow->update(m_isInteractionEnabled && m_isAddProfileEnabled);
}

void BerthixProfileSidebarView::updateRowHeights()
{
    const double width = m_scrollArea->viewport()->width();
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        m_rows[row]->setFixedHeight(
            qCeil(BerthixProfilePreviewLayoutPolicy::rowHeight(width, m_snapshots[row].createdAt.has_value())));
    m_addRow->setFixedHeight(qCeil(QZUIDesign::current().component().choiceCard.compactMinimumHeight));
}

// Row heights follow the width the rows get, the scroll area's viewport's, which settles after the sidebar's own.
bool BerthixProfileSidebarView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        trackTableWidth();
    return QWidget::eventFilter(watched, event);
}

void BerthixProfileSidebarView::trackTableWidth()
{
    if (m_snapshots.isEmpty())
        return;
    const double width = m_scrollArea->viewport()->width();
    if (m_lastTableWidth && std::abs(width - *m_lastTableWidth) <= 0.5)
        return;
    m_lastTableWidth = width;
    updateRowHeights();
}

std::optional<qsizetype> BerthixProfileSidebarView::activeRow() const
{
    for (qsizetype row = 0; row < m_snapshots.size(); ++row) {
        if (m_snapshots[row].name == m_activeProfile)
            return row;
    }
    return std::nullopt;
}

// With no card of the active name, the selection stays as it is.
void BerthixProfileSidebarView::selectActiveProfile()
{
    if (const std::optional<qsizetype> row = activeRow()) {
        setSelectedRow(*row);
        m_scrollArea->ensureWidgetVisible(m_rows[*row], 0, 0);
    }
}

void BerthixProfileSidebarView::setSelectedRow(std::optional<qsizetype> row)
{
    if (m_selectedRow && *m_selectedRow < m_rows.size())
        m_rows[*m_selectedRow]->setSelected(false);
    m_selectedRow = row;
    if (row)
        m_rows[*row]->setSelected(true);
    showFocusOnSelectedRow();
}

void BerthixProfileSidebarView::choose(qsizetype row)
{
    if (row == m_snapshots.size()) {
        // The add row is never selected; choosing it adds while adding is allowed.
        if (m_isInteractionEnabled && m_isAddProfileEnabled && onAddProfile)
            onAddProfile();
        return;
    }
    if (row < 0 || row > m_snapshots.size() || !m_isInteractionEnabled)
        return;
    setSelectedRow(row);
    if (m_snapshots[row].name != m_activeProfile && onSwitchProfile)
        onSwitchProfile(m_snapshots[row].name);
}

void BerthixProfileSidebarView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    showFocusOnSelectedRow();
}

void BerthixProfileSidebarView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    showFocusOnSelectedRow();
}

// The arrows move the selection, so the selected card is where the keyboard is while the sidebar has the focus.
void BerthixProfileSidebarView::showFocusOnSelectedRow()
{
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        m_rows[row]->setShowsFocus(hasFocus() && m_selectedRow == row);
}

void BerthixProfileSidebarView::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const qsizetype from = m_selectedRow.value_or(step > 0 ? -1 : m_snapshots.size() + 1);
    const qsizetype to = from + step;
    if (to >= 0 && to <= m_snapshots.size())
        choose(to);
    event->accept();
}
