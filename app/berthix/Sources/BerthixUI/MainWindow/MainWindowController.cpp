/*
 * Builds and drives the main window. The window holds a host view with a responsive split: a
 * profile sidebar on one side and, on the other, a workspace. The workspace holds the Dock editor
 * header, the stage with its preview, a status area, the tray of hidden items and the application
 * grid. User actions from the views are passed on as `BerthixAppIntent` values to `onIntent`
 * through `raise`. The constructor creates the widgets, then `buildUI` lays them out,
 * `bindActions` wires the view callbacks, and `refreshLocalization` fills the texts.
 * `refreshLocalization` can run again later and then redraws from the last snapshot. View
 * callbacks hold the controller through a `QPointer`, so they do nothing once it is gone.
 */
#include "MainWindowController.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/SeparatorView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/ResponsiveSplitView.h>
#include <CoreUI/Pages/EmptyStateView.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <ModUser/ModUserIdentityBarView.h>

#include <BerthixUI/AppGrid/AppGridView.h>
#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/HiddenItems/HiddenDockItemsView.h>
#include <BerthixUI/InteractionTrace.h>
#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>

#include "DockStageView.h"
#include "IdentityActionDescriptor.h"
#include "MainPageHostView.h"
#include "MainWindowLayoutPolicy.h"

namespace {

using BerthixL10n::Key;

// The grid's orders offered to the user; "custom" is the Dock's own and not a grid order.
const QList<BerthixSortMode> gridSortModes{BerthixSortMode::recent, BerthixSortMode::nameAZ, BerthixSortMode::useCount,
                                           BerthixSortMode::color};

using BerthixL10n::text;

// Sets the object name and returns the widget, so a widget can be created, named and added to a
// layout in one expression.
template<typename T>
T *named(T *widget, const char *identifier)
{
    widget->setObjectName(QString::fromUtf8(identifier));
    return widget;
}

// A header strip with no margins or spacing, at least as tall as an icon button's frame, and fixed
// vertically. Callers reach its layout through `header->layout()`.
QWidget *row(const char *identifier, QWidget *parent)
{
    auto *header = named(new QWidget(parent), identifier);
    header->setMinimumHeight(qRound(QZUIDesign::current().component().iconButton.standardFrameSize));
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return header;
}

} // namespace

// The top-level window. A close request is put to the controller's rule, which answers at once; when the rule defers
// the close (to ask the user, or to the application layer), the window stays and is closed again later. Closing never
// ends the program.
class BerthixMainWindowController::Window final : public QWidget
{
public:
    explicit Window(BerthixMainWindowController &controller)
        : m_controller(&controller)
    {
        setObjectName(QStringLiteral("Berthix.MainWindow"));
        setAttribute(Qt::WA_QuitOnClose, false);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // With the controller gone, the close is accepted at once.
        if (!m_controller || m_controller->windowShouldClose())
            event->accept();
        else
            event->ignore();
    }

private:
    // Weak, so a close arriving during the controller's destruction does not reach a dead object.
    QPointer<BerthixMainWindowController> m_controller;
};

// `m_iconStyleButton`'s initializer uses `m_window`, so `m_window` has to be initialised before
// it. Widgets created here without a parent are reparented when `buildUI` puts them into layouts.
BerthixMainWindowController::BerthixMainWindowController(QZWindowStackController *windowStack,
                                                         BerthixDockImageProvider imageProvider,
                                                         ModUserAvatarLoader avatarLoader, QObject *parent)
    : QObject(parent)
    , m_windowStack(windowStack)
    , m_avatarLoader(std::move(avatarLoader))
    , m_window(std::make_unique<Window>(*this))
    , m_activeProfileLabel(
          new QZTextLabel(QString(), QZUIDesign::current().atom().text.style(QZTextRole::display), Qt::AlignLeading, 1))
    , m_profilesTitle(
          new QZTextLabel(QString(), QZUIDesign::current().atom().text.style(QZTextRole::title), Qt::AlignLeading, 1))
    , m_profileSidebar(new BerthixProfileSidebarView)
    , m_dockPreview(new BerthixDockPreviewView)
    , m_dockStage(new BerthixDockStageView)
    , m_hiddenDockItems(new BerthixHiddenDockItemsView)
    , m_appGrid(new BerthixAppGridView)
    , m_runningFilterCheckbox(new QZCheckboxView(text(Key::mainOnlyRunningApps), false, std::nullopt))
    , m_iconStyleTitle(text(Key::mainIconStyle))
    , m_iconStyleToolTip(text(Key::mainIconStyleTooltip))
    , m_dockSortButton(new QZIconButton(QZSymbolName(u"arrow.up.arrow.down"), text(Key::mainDockSortAction)))
    , m_renameProfileButton(new QZIconButton(QZSymbolName(u"pencil"), text(Key::mainRenameProfileTitle)))
    , m_appSortPopup(new QZPopupSelector(QString(), {}, std::nullopt, std::nullopt))
    , m_countLabel(new QZTextLabel(QString(),
                                   QZUIDesign::current().atom().text.style(QZTextRole::body, QZTextTone::secondary),
                                   Qt::AlignRight | Qt::AlignVCenter, 1))
    , m_statusBanner(new QZInlineStatusBanner({QZInlineStatusBannerStyle::info, std::nullopt, QString(), std::nullopt}))
    , m_undoProfileButton(new QZButton(text(Key::mainProfileUndoDelete), std::nullopt, QZButtonRole::tertiary))
    , m_editLayoutButton(new QZButton(text(Key::commonEdit), QZSymbolName(u"pencil"), QZButtonRole::primary))
    , m_cancelEditingButton(new QZButton(text(Key::commonCancel), std::nullopt, QZButtonRole::secondary))
    , m_iconStyleButton(new QZButton(text(Key::mainIconStyle), QZSymbolName(u"paintpalette"), QZButtonRole::secondary,
                                     QZButtonSize::standard, std::nullopt, Qt::AlignHCenter, 0, m_window.get()))
    , m_searchField(new QZSearchInputView(QString(), QString(), text(Key::mainSearchPlaceholder), std::nullopt))
    , m_appsTitle(
          new QZTextLabel(QString(), QZUIDesign::current().atom().text.style(QZTextRole::title), Qt::AlignLeading, 1))
    , m_dockPresentationSettings(BerthixDockPresentationSettings::systemDefault())
{
    // Kept hidden. It is parented to the window, not to a layout.
    m_iconStyleButton->hide();
    m_window->setWindowTitle(text(Key::mainWindowTitle));
    const QZWindowLayoutMetrics metrics = BerthixMainWindowLayoutPolicy::windowMetrics();
    m_window->setMinimumSize(metrics.minimumContentSize().toSize());
    m_window->resize(metrics.fallbackInitialContentSize().toSize());

    // All four views share the same image provider.
    m_dockPreview->setImageProvider(imageProvider);
    m_profileSidebar->setImageProvider(imageProvider);
    m_hiddenDockItems->imageProvider = imageProvider;
    m_appGrid->imageProvider = imageProvider;

    // `buildUI` needs the widgets made above, and `bindActions` needs the views placed.
    // `refreshLocalization` comes last and fills the texts left empty above, such as the profiles
    // title.
    buildUI();
    bindActions();
    refreshLocalization();
}

BerthixMainWindowController::~BerthixMainWindowController()
{
    // The views' hooks look the controller up weakly; the window goes before the controller's fields.
    m_window.reset();
}

QWidget *BerthixMainWindowController::window() const
{
    return m_window.get();
}

void BerthixMainWindowController::raise(const BerthixAppIntent &intent) const
{
    // Without an `onIntent` handler, every intent is dropped.
    if (onIntent)
        onIntent(intent);
}

void BerthixMainWindowController::buildUI()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    auto *windowLayout = new QVBoxLayout(m_window.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    // The host view sits between the window and every other view, so Escape anywhere in the window
    // reaches `handleEscapeKey`.
    m_hostView = new BerthixMainPageHostView(m_window.get());
    windowLayout->addWidget(m_hostView);
    const QPointer<BerthixMainWindowController> self(this);
    m_hostView->onEscape = [self] {
        if (self)
            self->handleEscapeKey();
    };
    auto *hostLayout = new QVBoxLayout(m_hostView);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto *windowSurface = named(new QZRootSurfaceView(m_hostView), "Berthix.MainWindow.Surface");
    hostLayout->addWidget(windowSurface);
    // Toasts are shown over the host view, at the bottom.
    m_toastPresenter =
        std::make_unique<QZToastPresenter>(m_hostView, QZToastPlacement::bottom, design.atom().layout.spacious);

    QWidget *sidebar = buildSidebarPanel();
    m_workspace = buildWorkspace();
    // The split controller receives both halves and mounts them into the window surface.
    m_splitViewController = new QZResponsiveSplitViewController(design.component().splitLayout, sidebar, m_workspace);
    m_splitViewController->mount(windowSurface);
    // Installed after `buildWorkspace`, because `applyWorkspaceSizes` uses the stage, the search
    // field and the status stack that it creates.
    m_workspace->installEventFilter(this);
}

QWidget *BerthixMainWindowController::buildSidebarPanel()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const int horizontal = qRound(design.component().form.horizontalInset);
    // The top and bottom insets are reduced by the compact spacing, so the sidebar sits a little
    // closer to the edges than the form inset.
    const int vertical = qRound(design.component().form.verticalInset - design.atom().layout.compact);
    auto *panel =
        named(new QZRootSurfaceView([] { return QZUIDesign::current().atom().surface.subtleBackground; }, nullptr),
              "Berthix.ProfileSidebar");
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(qRound(design.atom().layout.standard));
    auto *header = named(new QWidget(panel), "Berthix.ProfileSidebar.Header");
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(qRound(design.atom().layout.compact));
    headerLayout->addWidget(m_profilesTitle, 1, Qt::AlignVCenter);
    layout->addWidget(header);
    // Stretch 1 gives the profile list all the height that the header and the identity bar leave.
    layout->addWidget(named(m_profileSidebar, "Berthix.ProfileSidebar.List"), 1);
    // The first call to `identityBarView` creates the bar here, and later calls return the same
    // one.
    layout->addWidget(named(identityBarView(), "Berthix.ProfileSidebar.Identity"));

    const QPointer<BerthixMainWindowController> self(this);
    // Switching is an intent, while rename, delete and add begin a flow in the controller.
    m_profileSidebar->onSwitchProfile = [self](const QString &name) {
        if (self)
            self->raise(BerthixAppIntent::switchProfile(name));
    };
    m_profileSidebar->onRenameProfile = [self](const QString &name) {
        if (self)
            self->startRenameProfile(name);
    };
    m_profileSidebar->onDeleteProfile = [self](const QString &name) {
        if (self)
            self->startDeleteProfile(name);
    };
    m_profileSidebar->onAddProfile = [self] {
        if (self)
            self->startCreateProfile();
    };
    return panel;
}

QWidget *BerthixMainWindowController::buildEditorHeader()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const int compact = qRound(design.atom().layout.compact);
    // Made without a parent; it is reparented when `buildWorkspace` adds it to the workspace
    // layout.
    QWidget *header = row("Berthix.DockEditor.Header", nullptr);
    auto *layout = static_cast<QHBoxLayout *>(header->layout());
    named(m_activeProfileLabel, "Berthix.DockEditor.ActiveProfile");
    // As wide as the name, narrower (cut short) only when the buttons need the room.
    m_activeProfileLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    named(m_renameProfileButton, "Berthix.DockEditor.RenameProfile");
    named(m_dockSortButton, "Berthix.DockEditor.Sort");
    m_dockSortButton->hide();
    // The slot has a fixed size while the sort button inside it is hidden, so the header's other
    // widgets keep their places when the button appears.
    auto *sortSlot = named(new QWidget(header), "Berthix.DockEditor.SortSlot");
    const int iconFrame = qRound(design.component().iconButton.standardFrameSize);
    sortSlot->setFixedSize(iconFrame, iconFrame);
    auto *slotLayout = new QHBoxLayout(sortSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(m_dockSortButton, 0, Qt::AlignCenter);
    named(m_cancelEditingButton, "Berthix.DockEditor.Cancel");
    named(m_editLayoutButton, "Berthix.DockEditor.Edit");

    layout->addWidget(m_activeProfileLabel, 0, Qt::AlignVCenter);
    layout->addSpacing(compact);
    layout->addWidget(m_renameProfileButton, 0, Qt::AlignVCenter);
    layout->addSpacing(qRound(design.atom().layout.standard));
    // The stretch pushes the sort slot, Cancel and Edit to the trailing edge.
    layout->addStretch(1);
    layout->addWidget(sortSlot, 0, Qt::AlignVCenter);
    layout->addSpacing(compact);
    layout->addWidget(m_cancelEditingButton, 0, Qt::AlignVCenter);
    layout->addSpacing(compact);
    layout->addWidget(m_editLayoutButton, 0, Qt::AlignVCenter);
    return header;
}

QWidget *BerthixMainWindowController::buildStatusArea()
{
    named(m_undoProfileButton, "Berthix.Profile.UndoDelete");
    m_undoProfileButton->hide();
    named(m_statusBanner, "Berthix.Status.Banner");
    // What went wrong with the Dock is read whole, however many lines it takes.
    m_statusBanner->messageLabel()->setMaximumNumberOfWrappedLines(0);
    m_statusBanner->hide();
    // Hidden until there is something to show, so it takes no room in the workspace.
    m_statusStack = named(new QWidget, "Berthix.DockEditor.Status");
    auto *layout = new QVBoxLayout(m_statusStack);
    const int compact = qRound(QZUIDesign::current().atom().layout.compact);
    // Clear of the tray of tiles left out of the Dock, which follows it directly when both show.
    layout->setContentsMargins(0, 0, 0, compact);
    layout->setSpacing(compact);
    layout->addWidget(m_undoProfileButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_statusBanner);
    m_statusStack->hide();
    return m_statusStack;
}

QWidget *BerthixMainWindowController::buildApplicationsHeader()
{
    const int compact = qRound(QZUIDesign::current().atom().layout.compact);
    QWidget *header = row("Berthix.Applications.Header", nullptr);
    auto *layout = static_cast<QHBoxLayout *>(header->layout());
    named(m_appSortPopup, "Berthix.Applications.Sort");
    named(m_searchField, "Berthix.Applications.Search");
    named(m_countLabel, "Berthix.Applications.Count");
    // `Ignored` lets the count label take only the width left over, never widening the header for
    // a long count, and the maximum caps it.
    m_countLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_countLabel->setMaximumWidth(int(BerthixMainWindowLayoutPolicy::maximumCountWidth));
    layout->addWidget(m_appsTitle, 0, Qt::AlignVCenter);
    layout->addSpacing(compact);
    layout->addWidget(m_countLabel, 1, Qt::AlignVCenter);
    layout->addSpacing(qRound(QZUIDesign::current().atom().layout.standard));
    layout->addWidget(m_searchField, 0, Qt::AlignVCenter);
    layout->addSpacing(compact);
    layout->addWidget(m_appSortPopup, 0, Qt::AlignVCenter);

    const QPointer<BerthixMainWindowController> self(this);
    m_appSortPopup->onChange = [self](const QString &id) {
        // Changes made by the controller itself while `m_isUpdatingControls` is set raise no
        // intent.
        if (self && !self->m_isUpdatingControls)
            self->raise(BerthixAppIntent::setGridSortMode(berthixSortModeFromStored(id, BerthixSortMode::recent)));
    };
    m_searchField->onChange = [self](const QString &value) {
        if (self)
            self->searchChanged(value);
    };
    return header;
}

QWidget *BerthixMainWindowController::buildWorkspace()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const int horizontal = qRound(design.component().form.horizontalInset);
    const int vertical = qRound(design.component().form.verticalInset);
    const int compact = qRound(design.atom().layout.compact);
    const int standard = qRound(design.atom().layout.standard);
    const int spacious = qRound(design.atom().layout.spacious);

    auto *workspace = named(new QWidget, "Berthix.Workspace");
    auto *layout = new QVBoxLayout(workspace);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(0);

    layout->addWidget(buildEditorHeader());
    layout->addSpacing(standard);
    auto *stageLayout = new QVBoxLayout(m_dockStage);
    // These spacious margins are the ones `applyWorkspaceSizes` subtracts to find the preview's
    // width.
    stageLayout->setContentsMargins(spacious, spacious, spacious, spacious);
    stageLayout->addWidget(named(m_dockPreview, "Berthix.DockEditor.Preview"));
    layout->addWidget(m_dockStage);
    layout->addSpacing(compact);
    layout->addWidget(named(m_runningFilterCheckbox, "Berthix.DockEditor.Options"), 0, Qt::AlignHCenter);
    const QPointer<BerthixMainWindowController> self(this);
    m_runningFilterCheckbox->onChange = [self](bool isOn) {
        if (self)
            self->raise(BerthixAppIntent::setHideNonRunning(isOn));
    };
    layout->addSpacing(standard);
    // Centred by stretches rather than by alignment: the column then asks the area's height at the width it gets,
    // where an aligned area was given the height of the full width and its wrapped text was cut.
    auto *statusRow = new QHBoxLayout;
    statusRow->addStretch();
    statusRow->addWidget(buildStatusArea());
    statusRow->addStretch();
    layout->addLayout(statusRow);
    named(m_hiddenDockItems, "Berthix.DockEditor.HiddenItems");
    // Hidden at first; it is shown only when there are hidden items.
    m_hiddenDockItems->hide();
    layout->addWidget(m_hiddenDockItems);
    layout->addSpacing(standard);
    layout->addWidget(named(new QZSeparatorView(QZSeparatorAxis::horizontal), "Berthix.Applications.Separator"));
    layout->addSpacing(standard);
    layout->addWidget(buildApplicationsHeader());
    layout->addSpacing(standard);
    // Stretch 1 gives the grid the height that the rows above leave.
    layout->addWidget(named(m_appGrid, "Berthix.Applications.Grid"), 1);
    return workspace;
}

bool BerthixMainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Sizes are recomputed on every resize of the workspace. The event still goes on as usual,
    // because the base class returns false.
    if (watched == m_workspace && event->type() == QEvent::Resize)
        applyWorkspaceSizes();
    return QObject::eventFilter(watched, event);
}

void BerthixMainWindowController::applyWorkspaceSizes()
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const BerthixMainWindowLayoutPolicy::WorkspaceSizes sizes =
        BerthixMainWindowLayoutPolicy::workspaceSizes(m_workspace->size());
    // The stage's height and the search field's width come from the layout policy for the
    // workspace's current size.
    m_dockStage->setFixedHeight(qRound(sizes.dockStageHeight));
    m_searchField->setFixedWidth(qRound(sizes.searchWidth));
    // The status area is never wider than the dock preview inside the stage.
    const int previewWidth = m_workspace->width() - 2 * qRound(design.component().form.horizontalInset)
                             - 2 * qRound(design.atom().layout.spacious);
    // Clamped at 0, so a very narrow workspace never sets a negative maximum width.
    m_statusStack->setMaximumWidth(std::max(0, previewWidth));
}

void BerthixMainWindowController::bindActions()
{
    const QPointer<BerthixMainWindowController> self(this);
    m_dockPreview->onRemoveItem = [self](qsizetype index) {
        // The trace is recorded even when the controller is already gone.
        BerthixInteractionTrace::record(QStringLiteral("[BerthixDelete] event=dispatch-intent index=")
                                        + QString::number(index));
        if (self)
            self->raise(BerthixAppIntent::removeItem(index));
    };
    m_dockPreview->onMoveItem = [self](qsizetype index, BerthixMoveDirection direction) {
        if (self)
            self->raise(BerthixAppIntent::moveItem(index, direction));
    };
    m_dockPreview->onInsertItem = [self](const BerthixDockLayoutItem &item, qsizetype index) {
        if (self)
            self->raise(BerthixAppIntent::insertItem(item, index));
    };
    m_dockPreview->onPinItem = [self](const BerthixDockLayoutItem &item, qsizetype index) {
        if (self)
            self->raise(BerthixAppIntent::pinItem(item, index));
    };
    m_dockPreview->onMoveItemToIndex = [self](qsizetype from, qsizetype to) {
        BerthixInteractionTrace::record(
            QStringLiteral(
                "[BerthixDrag] trace=ui event=dispatch-intent source=dockPreview sourceIndex=%1 targetIndex=%2")
                .arg(from)
                .arg(to));
        if (self)
            self->raise(BerthixAppIntent::moveItemToIndex(from, to));
    };
    // Changing an icon starts a chooser flow in the controller instead of raising an intent at
    // once.
    m_dockPreview->onChangeIcon = [self](const QString &bundleID) {
        if (self)
            self->startChooseCustomIcon(bundleID);
    };
    m_dockPreview->onResetIcon = [self](const QString &bundleID) {
        if (self)
            self->raise(BerthixAppIntent::resetCustomIcon(bundleID));
    };
    m_hiddenDockItems->onRemoveItem = [self](qsizetype index) {
        if (self)
            self->raise(BerthixAppIntent::removeItem(index));
    };
    m_hiddenDockItems->onMoveItem = [self](qsizetype index, BerthixMoveDirection direction) {
        if (self)
            self->raise(BerthixAppIntent::moveItem(index, direction));
    };
    m_hiddenDockItems->onMoveItemToIndex = [self](qsizetype from, qsizetype to) {
        if (self)
            self->raise(BerthixAppIntent::moveItemToIndex(from, to));
    };
    m_appGrid->onAddItem = [self](const BerthixDockLayoutItem &item) {
        if (self)
            self->raise(BerthixAppIntent::addItem(item));
    };
    // These connections use the controller as their context, so Qt disconnects them when it is
    // destroyed, and they can capture `this` directly.
    QObject::connect(m_renameProfileButton, &QAbstractButton::clicked, this, [this] { renameProfileCommand(); });
    QObject::connect(m_dockSortButton, &QAbstractButton::clicked, this, [this] { showDockSortMenu(); });
    QObject::connect(m_cancelEditingButton, &QAbstractButton::clicked, this,
                     [this] { raise(BerthixAppIntent::cancelEditing()); });
    QObject::connect(m_editLayoutButton, &QAbstractButton::clicked, this, [this] { toggleEditMode(); });
    QObject::connect(m_undoProfileButton, &QAbstractButton::clicked, this,
                     [this] { raise(BerthixAppIntent::undoDeleteProfile()); });
}

ModUserIdentityBarView *BerthixMainWindowController::identityBarView()
{
    // Built once and then returned on every later call.
    if (m_identityBarView)
        return m_identityBarView;
    std::vector<ModUserIdentityActionDescriptor> actions;
    // Each descriptor brings its own title callback, so the bar can fetch titles in the current
    // language.
    for (const BerthixIdentityActionDescriptor &action : BerthixIdentityActionDescriptor::standardNavigation())
        actions.push_back(action.sharedDescriptor());
    const QPointer<BerthixMainWindowController> self(this);
    m_identityBarView = new ModUserIdentityBarView(
        std::move(actions), text(Key::identityAccessibilityLabel), text(Key::identityHelp),
        QStringLiteral("BerthixIdentityBar"),
        [self](const QString &actionID) {
            // An id that matches no action gives no intent and is ignored.
            const std::optional<BerthixAppIntent> intent = BerthixIdentityActionDescriptor::intent(actionID);
            if (self && intent)
                self->raise(*intent);
        },
        m_avatarLoader);
    return m_identityBarView;
}

void BerthixMainWindowController::configureSortPopup()
{
    QList<QZSelectionOption> options;
    // Each option's id is the mode's stored raw value and its title is the mode's title in the
    // current language, listed in `gridSortModes` order.
    for (BerthixSortMode mode : gridSortModes)
        options.append({toRaw(mode), BerthixUI::displayTitle(mode)});
    // The current selection is passed back in, so rebuilding the options keeps the order the user
    // chose.
    m_appSortPopup->update(QString(), options, m_appSortPopup->selectedID(), std::nullopt);
}

void BerthixMainWindowController::refreshLocalization()
{
    m_window->setWindowTitle(text(Key::mainWindowTitle));
    m_profilesTitle->setText(text(Key::mainProfiles));
    m_profileSidebar->refreshLocalization();
    m_renameProfileButton->update(QZSymbolName(u"pencil"), text(Key::mainRenameProfileTitle));
    m_renameProfileButton->setToolTip(text(Key::mainRenameProfileTitle));
    m_iconStyleTitle = text(Key::mainIconStyle);
    m_iconStyleToolTip = text(Key::mainIconStyleTooltip);
    m_dockSortButton->update(QZSymbolName(u"arrow.up.arrow.down"), text(Key::mainDockSortAction));
    m_dockSortButton->setToolTip(text(Key::mainDockSortAction));
    m_runningFilterCheckbox->update(text(Key::mainOnlyRunningApps), std::nullopt);
    m_appGrid->refreshLocalization();
    m_undoProfileButton->update(text(Key::mainProfileUndoDelete));
    m_appsTitle->setText(text(Key::mainAllApps));
    m_searchField->update(QString(), text(Key::mainSearchPlaceholder), std::nullopt);
    m_searchField->searchField()->setAccessibleName(text(Key::mainSearchPlaceholder));
    configureSortPopup();
    // The restoration controller is refreshed only when one exists.
    if (m_restorationController)
        m_restorationController->refreshLocalization();
    // `identityBarView` returns the bar made in `buildSidebarPanel`, which is then given its new
    // tooltip and help texts.
    identityBarView()->refreshLocalization(text(Key::identityTooltip), text(Key::identityHelp));
    // Before the first update there is no snapshot, and nothing to redraw.
    if (m_lastSnapshot) {
        // Forgetting the snapshot first redraws every region, so texts drawn from it change language too.
        const BerthixMainSnapshot snapshot = *std::exchange(m_lastSnapshot, std::nullopt);
        update(snapshot, m_lastProfiles, m_lastActiveProfile, m_dockPresentationSettings);
    }
}
