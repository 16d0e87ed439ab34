/*
 * Runs a palette panel with a search field above a list of matching commands. Each change of the
 * search text runs `matchingDefinitions` over the catalog's definitions into `m_rows` and rebuilds
 * the list, with list row n always showing `m_rows[n]`. Event filters on the field and the panel
 * route keys, hides and palette changes back here. `present` records the window and widget to
 * return focus to, then centres and shows the panel. Activating a row checks its state, closes the
 * panel and asks the catalog to perform the command. Closing the panel hands the focus back before
 * the command runs.
 */
#include "CommandPaletteController.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWindow>

#include <CoreUI/Commands/CommandCatalog.h>
#include <CoreUI/Commands/CommandPaletteViews.h>
#include <CoreUI/Commands/CommandSearch.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Design/SystemColors.h>
#include <CoreUI/Presentation/FocusReturn.h>
#include <CoreUI/SystemBeep.h>

using CorvaneCoreUI::CommandPaletteList;
using CorvaneCoreUI::CommandPalettePanel;
using CorvaneCoreUI::CommandPaletteRow;

namespace {

// The panel has a fixed size of 640 × 420, which is also used to centre it. Rows are never shorter
// than 42.
constexpr QSize panelSize(640, 420);
constexpr int rowHeight = 42;
constexpr int fieldInset = 16;
constexpr int fieldSpacing = 12;
constexpr int emptyLabelInset = 24;

} // namespace

// `configurePanel` runs here, so the search field, list and empty label exist before any other
// method dereferences them.
QZCommandPaletteController::QZCommandPaletteController(std::shared_ptr<QZCommandCatalog> catalog,
                                                       QZCommandPaletteText text, QObject *parent)
    : QObject(parent)
    , m_catalog(std::move(catalog))
    , m_text(std::move(text))
    , m_panel(std::make_unique<CommandPalettePanel>())
{
    configurePanel();
}

QZCommandPaletteController::~QZCommandPaletteController()
{
    // The filters are removed first because the panel is destroyed only after this body. Without
    // this, its teardown could deliver events into `eventFilter` on a controller that is being
    // destroyed.
    m_searchField->removeEventFilter(this);
    m_panel->removeEventFilter(this);
}

QWidget *QZCommandPaletteController::panel() const
{
    return m_panel.get();
}

void QZCommandPaletteController::configurePanel()
{
    m_panel->setObjectName(QStringLiteral("QZCommandPalette"));
    m_panel->setFixedSize(panelSize);
    m_panel->setWindowTitle(m_text.title);
    // The panel's filter is how hides and palette changes reach the controller.
    m_panel->installEventFilter(this);

    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("QZCommandPalette.Search"));
    m_searchField->setPlaceholderText(m_text.searchPlaceholder);
    m_searchField->setClearButtonEnabled(true);
    m_searchField->installEventFilter(this);
    // Every edit refilters and rebuilds the whole list.
    connect(m_searchField, &QLineEdit::textChanged, this, [this] { updateFilter(); });

    m_list = new CommandPaletteList;
    m_list->setObjectName(QStringLiteral("QZCommandPalette.List"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The callbacks hold the controller through a QPointer, so they do nothing if the controller
    // is already gone.
    m_list->onActivate = [controller = QPointer(this)] {
        if (controller)
            controller->activateSelection();
    };
    m_list->onCancel = [controller = QPointer(this)] {
        if (controller)
            controller->dismiss();
    };
    connect(m_list, &QListWidget::doubleClicked, this, [this] { activateSelection(); });
    // Keeps the current row scrolled into view as it moves; row -1 means there is none.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_list->scrollToItem(m_list->item(row));
    });
    // The row widgets are told their selection by hand. The static cast relies on `updateFilter`
    // being the only place that sets item widgets, always as palette rows.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem *item = m_list->item(row);
            if (auto *rowView = static_cast<CommandPaletteRow *>(m_list->itemWidget(item)))
                rowView->setSelected(item->isSelected());
        }
    });

    m_emptyLabel = new QLabel(m_text.emptyResult);
    m_emptyLabel->setObjectName(QStringLiteral("QZCommandPalette.EmptyResult"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    QZUIDesign::bindResolvedFont(m_emptyLabel, QZUIDesign::current().atom().text.style(QZTextRole::body).font);
    // The label shares the list's grid cell, so it passes mouse events through to the list beneath
    // it.
    m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyLabel->setContentsMargins(emptyLabelInset, 0, emptyLabelInset, 0);
    applyColors();

    auto *listArea = new QGridLayout;
    listArea->addWidget(m_list, 0, 0);
    // Across the whole list: a word-wrapped label left to pick its own width takes a narrow one, and Japanese, which
    // may break between almost any two characters, then splits inside a word.
    listArea->addWidget(m_emptyLabel, 0, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(m_panel.get());
    // The list reaches the panel's frame on both sides, while the search field is inset a further
    // 16 on each side. The frame width also pads the bottom, with 16 at the top.
    const int frame = m_panel->frameWidth();
    layout->setContentsMargins(frame, fieldInset, frame, frame);
    layout->setSpacing(fieldSpacing);
    auto *fieldRow = new QVBoxLayout;
    fieldRow->setContentsMargins(fieldInset, 0, fieldInset, 0);
    fieldRow->addWidget(m_searchField);
    layout->addLayout(fieldRow);
    layout->addLayout(listArea, 1);
}

void QZCommandPaletteController::applyColors()
{
    QPalette palette = m_emptyLabel->palette();
    palette.setColor(QPalette::WindowText, CorvaneCoreUI::systemColor(CorvaneCoreUI::SystemColor::secondaryLabel)
                                               .qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
    m_emptyLabel->setPalette(palette);
}

void QZCommandPaletteController::updateText(const QZCommandPaletteText &text)
{
    m_text = text;
    m_panel->setWindowTitle(m_text.title);
    m_searchField->setPlaceholderText(m_text.searchPlaceholder);
    m_emptyLabel->setText(m_text.emptyResult);
}

void QZCommandPaletteController::present(QWidget *window)
{
    // Focus will go back to the top-level window of the given widget, and to whatever widget had
    // focus inside it.
    QWidget *returnWindow = window ? window->window() : nullptr;
    // Shown over itself, the palette would hand the focus back to itself when it closes and come back as key.
    if (returnWindow == m_panel.get())
        returnWindow = nullptr;
    m_returnWindow = returnWindow;
    m_returnFocus = returnWindow ? returnWindow->focusWidget() : nullptr;

    {
        // Blocks `textChanged` while the field is cleared, so the filter runs exactly once, in the
        // call after the block, even when the text was already empty.
        const QSignalBlocker blocker(m_searchField);
        m_searchField->clear();
    }
    updateFilter();
    m_panel->setWindowTitle(m_text.title);

    // The panel is tied to the window it serves through the window system only: as its child object it would
    // be destroyed with it.
    m_panel->winId();
    if (returnWindow) {
        returnWindow->winId();
        m_panel->windowHandle()->setTransientParent(returnWindow->windowHandle());
        const QRect frame = returnWindow->frameGeometry();
        // Example: a window frame centred at (500, 400) puts the panel's top-left at (180, 190).
        m_panel->move(frame.center().x() - panelSize.width() / 2, frame.center().y() - panelSize.height() / 2);
    } else {
        m_panel->windowHandle()->setTransientParent(nullptr);
        // Without a window the panel is centred on the primary screen's available area. With no
        // screen at all, it keeps its last position.
        if (const QScreen *screen = QApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            m_panel->move(available.center() - QPoint(panelSize.width() / 2, panelSize.height() / 2));
        }
    }
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    // The search field takes focus, so typing filters at once.
    m_searchField->setFocus(Qt::OtherFocusReason);
}

void QZCommandPaletteController::dismiss()
{
    m_panel->close();
}

void QZCommandPaletteController::updateFilter()
{
    m_rows = CorvaneCoreUI::matchingDefinitions(m_catalog->definitions(), m_searchField->text());
    m_list->clear();
    // Larger text sizes need taller rows than the standard height; all rows take the tallest's height.
    int height = rowHeight;
    for (const QZCommandDefinition &definition : std::as_const(m_rows)) {
        auto *item = new QListWidgetItem(m_list);
        // The state closure is copied before it is called, as the catalog does, so the call cannot
        // destroy the closure it is running in.
        const std::function<QZCommandState()> state = definition.state;
        auto *row = new CommandPaletteRow(definition, state());
        // Example: when one row's size hint is 50 tall, every row is set to 50. When all hints are
        // 42 or less, every row stays 42.
        height = qMax(height, row->sizeHint().height());
        m_list->setItemWidget(item, row);
    }
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setSizeHint(QSize(0, height));
    m_list->setRowHeight(height);
    m_emptyLabel->setVisible(m_rows.isEmpty());
    if (!m_rows.isEmpty())
        m_list->setCurrentRow(0);
}

void QZCommandPaletteController::activateSelection()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // A row of -1 means nothing is selected. The bound on `m_rows` keeps the index valid before
    // `at` is called.
    const int row = selected.isEmpty() ? -1 : m_list->row(selected.first());
    if (row < 0 || row >= m_rows.size())
        return;
    // A copy: the command may replace the registry, or show the palette again, while it runs.
    const QZCommandDefinition definition = m_rows.at(row);
    // A disabled command beeps and leaves the palette open.
    if (!definition.state().isEnabled()) {
        QZSystemBeep::play();
        return;
    }
    // Closing first hides the panel, and that hide triggers `panelDidClose`, which returns the
    // focus before `perform` runs the command.
    m_panel->close();
    m_catalog->perform(definition.id, QZCommandInvocationSource::palette);
}

bool QZCommandPaletteController::eventFilter(QObject *watched, QEvent *event)
{
    // A true result swallows the key. A false one lets the field handle it, such as Down when
    // there are no rows.
    if (watched == m_searchField && event->type() == QEvent::KeyPress)
        return handleSearchKey(static_cast<QKeyEvent *>(event)->key());
    // Only a non-spontaneous hide counts, one the application itself caused through close or hide.
    if (watched == m_panel.get() && event->type() == QEvent::Hide && !event->spontaneous())
        panelDidClose();
    if (watched == m_panel.get()
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        applyColors();
    // Every event still goes on to the base filter, which does not swallow it.
    return QObject::eventFilter(watched, event);
}

bool QZCommandPaletteController::handleSearchKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
        if (m_rows.isEmpty())
            return false;
        m_list->setFocus(Qt::OtherFocusReason);
        // Down moves focus into the list at its first row; after that, the list handles the arrow
        // keys itself.
        m_list->setCurrentRow(0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activateSelection();
        return true;
    case Qt::Key_Escape:
        dismiss();
        return true;
    default:
        return false;
    }
}

void QZCommandPaletteController::panelDidClose()
{
    // The transient parent is cleared, so the closed panel is no longer tied to the window it
    // served.
    if (QWindow *handle = m_panel->windowHandle())
        handle->setTransientParent(nullptr);
    // The members are cleared by exchange, so the next `present` starts fresh. A QPointer is null
    // if its widget was destroyed while the panel was open.
    const QPointer<QWidget> returnWindow = std::exchange(m_returnWindow, nullptr);
    const QPointer<QWidget> returnFocus = std::exchange(m_returnFocus, nullptr);
    // The command that runs next must already find the focus where the user left it.
    CorvaneCoreUI::returnKeyboardFocus(returnWindow, returnFocus);
}
