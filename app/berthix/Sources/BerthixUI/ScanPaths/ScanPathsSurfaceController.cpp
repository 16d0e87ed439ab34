/*
 * Drives the scan-folder page: a pop-up of folders, add and remove buttons, a note for folders
 * that cannot be removed and a status banner, all made in the constructor and laid out in one
 * content widget. Every read and change goes through the injected closures as coroutines. A reload
 * or a removal runs in the single m_task slot, tagged with a generation number, so only the newest
 * one draws its list and clears the slot. An addition runs outside the slot and hands its final
 * reload to it. Each coroutine holds the controller through a QPointer and checks it after every
 * await, since the page may be gone by the time a dialog or closure answers.
 */
#include "ScanPathsSurfaceController.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Presentation/AsyncDialog.h>

#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>
#include <BerthixUI/MainWindow/FileChooser.h>
#include <BerthixUI/MainWindow/StatusPresentation.h>

namespace {

using BerthixL10n::Key;
using Self = QPointer<BerthixScanPathsSurfaceController>;

using BerthixL10n::text;

// Handed to the page as a function, not a string, both when the page is made and on each
// localization refresh.
QString pageTitle()
{
    return text(Key::mainScanPathsTitle);
}

std::optional<QString> pageSubtitle()
{
    return text(Key::mainScanPathsMessage);
}

// Maps each status kind to a banner look: progress to info, result to success, refusal to warning,
// failure to error.
QZInlineStatusBannerStyle bannerStyle(BerthixStatusKind kind)
{
    switch (kind) {
    case BerthixStatusKind::progress:
        return QZInlineStatusBannerStyle::info;
    case BerthixStatusKind::result:
        return QZInlineStatusBannerStyle::success;
    case BerthixStatusKind::refusal:
        return QZInlineStatusBannerStyle::warning;
    case BerthixStatusKind::failure:
        return QZInlineStatusBannerStyle::error;
    }
    // Reached only for a value outside the four named kinds; it falls back to the info look.
    return QZInlineStatusBannerStyle::info;
}

// The folder an addition brought: the first the list did not hold before.
std::optional<QString> addedFolder(const QStringList &paths, const QStringList &before)
{
    // Example: before {A, B} and paths {A, C, B} gives C. If the addition brought nothing new, for
    // instance the folder was already listed, the result is nullopt and update keeps the current
    // selection.
    for (const QString &path : paths) {
        if (!before.contains(path))
            return path;
    }
    return std::nullopt;
}

} // namespace

// The child widgets are made without a parent and become children of m_contentView when
// configureUI adds them to its layout, so deleting the content view deletes them all.
BerthixScanPathsSurfaceController::BerthixScanPathsSurfaceController(LoadPaths loadPaths, ChangePath addPath,
                                                                     ChangePath removePath, IsRemovable isRemovable,
                                                                     QString chooserFolder, QObject *parent)
    : QObject(parent)
    , m_loadPaths(std::move(loadPaths))
    , m_addPath(std::move(addPath))
    , m_removePath(std::move(removePath))
    , m_isRemovable(std::move(isRemovable))
    , m_chooserFolder(std::move(chooserFolder))
    , m_contentView(new QWidget)
    , m_pathsPopup(new QZPopupSelector(QString(), {}, std::nullopt, std::nullopt))
    , m_addButton(new QZButton(QString(), std::nullopt, QZButtonRole::primary))
    , m_removeButton(new QZButton(QString(), std::nullopt, QZButtonRole::destructive))
    , m_fixedFolderNote(new QZTextLabel(
          QString(), QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::secondary)))
    , m_statusBanner(new QZInlineStatusBanner({}))
{
    // refreshLocalization fills in the empty texts passed above, so it must run after configureUI
    // has built and wired the widgets.
    configureUI();
    refreshLocalization();
}

BerthixScanPathsSurfaceController::~BerthixScanPathsSurfaceController()
{
    // Cancelling stops a running reload or removal from drawing; a coroutine that is still
    // suspended also sees the deletion through its QPointer after its next await.
    if (m_task)
        m_task->cancel();
    // Once makeRootPage has given the content view to a page, it is not deleted here. The QPointer
    // reads null if the view was already deleted elsewhere.
    if (!m_rootPage)
        delete m_contentView;
}

void BerthixScanPathsSurfaceController::configureUI()
{
    m_contentView->setObjectName(QStringLiteral("Berthix.ScanPaths.Content"));
    m_pathsPopup->setObjectName(QStringLiteral("Berthix.ScanPaths.Paths"));
    m_addButton->setObjectName(QStringLiteral("Berthix.ScanPaths.Add"));
    m_removeButton->setObjectName(QStringLiteral("Berthix.ScanPaths.Remove"));
    m_fixedFolderNote->setObjectName(QStringLiteral("Berthix.ScanPaths.FixedFolderNote"));
    // Both start hidden; updateSelectionState and showStatus show them only when there is
    // something to say.
    m_fixedFolderNote->hide();
    m_statusBanner->setObjectName(QStringLiteral("Berthix.ScanPaths.Status"));
    m_statusBanner->hide();
    // The pop-up's callback is a plain closure with no Qt context to end it, so it must check that
    // the controller still exists. The connects below pass this as context, so Qt drops them with
    // the controller.
    const Self self(this);
    m_pathsPopup->onChange = [self](const QString &) {
        if (self)
            self->updateSelectionState();
    };
    QObject::connect(m_addButton, &QAbstractButton::clicked, this, [this] { addClicked(); });
    QObject::connect(m_removeButton, &QAbstractButton::clicked, this, [this] { removeClicked(); });

    // The footer lists remove before add.
    auto *footer = new QZActionFooterView({m_removeButton, m_addButton});
    auto *layout = new QVBoxLayout(m_contentView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(QZUIDesign::current().atom().layout.standard));
    layout->addWidget(m_pathsPopup);
    layout->addWidget(m_fixedFolderNote);
    layout->addWidget(m_statusBanner);
    // The leading alignment keeps the footer at its natural width instead of stretching it across
    // the page.
    layout->addWidget(footer, 0, Qt::AlignLeading);
}

void BerthixScanPathsSurfaceController::updateSelectionState()
{
    // No selection disables the remove button and hides the note. A selected fixed folder disables
    // the button and shows the note. A selected removable folder enables the button and hides the
    // note.
    const std::optional<QString> selected = m_pathsPopup->selectedID();
    const bool removable = selected && m_isRemovable(*selected);
    m_removeButton->setEnabled(removable);
    m_fixedFolderNote->setHidden(!selected || removable);
}

void BerthixScanPathsSurfaceController::showStatus(const BerthixStatus &status)
{
    // The status is stored even when it is hidden, so that refreshLocalization can show it again
    // in a new language.
    m_status = status;
    const std::optional<BerthixStatusKind> kind = BerthixUI::statusKind(status);
    if (!kind) {
        m_statusBanner->hide();
        return;
    }
    m_statusBanner->update({bannerStyle(*kind), std::nullopt, BerthixUI::localizedText(status), std::nullopt},
                           QZInlineStatusBannerAnnouncementPolicy::normal);
    m_statusBanner->show();
}

std::shared_ptr<QZPage> BerthixScanPathsSurfaceController::makeRootPage()
{
    // Later calls return the same page, so onAppear and the content view are handed over only
    // once.
    if (m_rootPage)
        return m_rootPage;
    QZSecondaryPageOptions options;
    options.preferredFirstResponder = m_pathsPopup->preferredFirstResponder();
    const Self self(this);
    // Each time the page appears, the list is loaded again through the task slot, which cancels
    // any reload still running.
    options.onAppear = [self] {
        if (self)
            self->reload();
    };
    m_rootPage = QZSecondaryPage::withBody(QStringLiteral("berthix.scan-paths.root"), pageTitle, pageSubtitle,
                                           {m_contentView}, QZFormPageMetrics(), std::move(options));
    return m_rootPage;
}

void BerthixScanPathsSurfaceController::refreshLocalization()
{
    // Runs from the constructor before a page exists, and again on each language change.
    m_addButton->update(text(Key::mainScanPathsAdd));
    m_removeButton->update(text(Key::mainScanPathsRemove));
    m_fixedFolderNote->setText(text(Key::coordinatorDefaultScanPathRequired));
    if (m_rootPage)
        m_rootPage->update(pageTitle, pageSubtitle);
    // Builds the banner text again from the stored status, so a shown result changes language with
    // the rest of the page.
    showStatus(m_status);
    updateSelectionState();
}

void BerthixScanPathsSurfaceController::update(const QStringList &paths, const std::optional<QString> &preferred)
{
    // Choice order: preferred, then current, then first. Example: paths {A, B, C}, current B,
    // preferred C gives C. With preferred D and current gone, it gives A. An empty list selects
    // nothing.
    const std::optional<QString> current = m_pathsPopup->selectedID();
    std::optional<QString> selected;
    if (preferred && paths.contains(*preferred))
        selected = preferred;
    else if (current && paths.contains(*current))
        selected = current;
    else if (!paths.isEmpty())
        selected = paths.first();
    // Stored before drawing, so addTask can take it as the list shown before an addition.
    m_paths = paths;
    QList<QZSelectionOption> options;
    for (const QString &path : paths)
        options.append({path, path});
    // The final flag is false for an empty list.
    m_pathsPopup->update(QString(), options, selected, std::nullopt, QZInputState::normal(), !paths.isEmpty());
    updateSelectionState();
}

QWidget *BerthixScanPathsSurfaceController::hostWindow() const
{
    // Null when the view is deleted or not shown, so add and remove open no chooser or dialog for
    // a hidden page.
    return m_contentView && m_contentView->isVisible() ? m_contentView->window() : nullptr;
}

template<typename Body>
void BerthixScanPathsSurfaceController::replaceTask(Body body)
{
    if (m_task)
        m_task->cancel();
    // The counter is raised before spawning, so the new body receives the new generation. The
    // replaced task's generation then no longer matches, which turns its finishTask into a no-op.
    const quint64 generation = ++m_taskGeneration;
    m_task = PlatformAsync::spawn(
        [body = std::move(body), generation](std::stop_token token) { return body(generation, std::move(token)); });
}

void BerthixScanPathsSurfaceController::finishTask(quint64 generation)
{
    // A replaced task never clears the slot of the task that replaced it.
    if (generation == m_taskGeneration)
        m_task.reset();
}

void BerthixScanPathsSurfaceController::reload()
{
    const Self self(this);
    replaceTask([self](quint64 generation, std::stop_token token) {
        // A plain reload has no earlier list, so the selection is kept or falls back to the first
        // folder.
        return reloadTask(self, generation, std::nullopt, std::move(token));
    });
}

QCoro::Task<void> BerthixScanPathsSurfaceController::reloadTask(Self self, quint64 generation,
                                                                std::optional<QStringList> shownBefore,
                                                                std::stop_token token)
{
    if (!self)
        co_return;
    QCoro::Task<QStringList> load = self->m_loadPaths();
    const QStringList paths = co_await std::move(load);
    // A cancelled reload neither draws nor calls finishTask: the slot belongs to whatever replaced
    // it. Example: reload 3 is cancelled by removal 4; when 3's load returns, it simply ends.
    if (!self || token.stop_requested())
        co_return;
    // After an addition, the folder it brought becomes the preferred selection.
    self->update(paths, shownBefore ? addedFolder(paths, *shownBefore) : std::nullopt);
    self->finishTask(generation);
}

void BerthixScanPathsSurfaceController::addClicked()
{
    QWidget *window = hostWindow();
    // With no shown window, a click does nothing.
    if (!window)
        return;
    const Self self(this);
    const QPointer<QWidget> host(window);
    // No handle is kept, so isBusy stays false while the chooser and the addition run, and the
    // destructor cannot cancel this task. Only the QPointer checks end it. A reload running
    // meanwhile is not cancelled until the addition has answered.
    PlatformAsync::spawn([self, host](std::stop_token) { return addTask(self, host); });
}

QCoro::Task<void> BerthixScanPathsSurfaceController::addTask(Self self, QPointer<QWidget> window)
{
    if (!self)
        co_return;
    // The chooser asks for a folder and opens in m_chooserFolder; its title is the add button's
    // text.
    BerthixFileChooser::Request request{QStringLiteral("Berthix.ScanPaths.FolderChooser"),
                                        text(Key::mainScanPathsAdd),
                                        BerthixFileChooser::Kind::folder,
                                        {},
                                        self->m_chooserFolder};
    QCoro::Task<std::optional<QString>> chooser = BerthixFileChooser::choose(window, std::move(request));
    const std::optional<QString> path = co_await std::move(chooser);
    // A dismissed chooser yields no path and ends the addition with nothing changed or shown.
    if (!self || !path)
        co_return;
    // Taken before the addition, so the reload can find the folder it brought.
    const QStringList shownBefore = self->m_paths;
    QCoro::Task<BerthixStatus> adding = self->m_addPath(*path);
    const BerthixStatus status = co_await std::move(adding);
    if (!self)
        co_return;
    // The answer is shown before the reload, so a refusal or failure appears even if the list
    // stays the same.
    self->showStatus(status);
    // Taking the slot cancels any reload started meanwhile, so the list drawn last is the one
    // loaded after the addition.
    self->replaceTask([self, shownBefore](quint64 generation, std::stop_token token) {
        return reloadTask(self, generation, shownBefore, std::move(token));
    });
}

void BerthixScanPathsSurfaceController::removeClicked()
{
    const std::optional<QString> path = m_pathsPopup->selectedID();
    QWidget *window = hostWindow();
    // Removability is checked again here, so a click that arrives for a fixed folder asks for no
    // confirmation.
    if (!path || !window || !m_isRemovable(*path))
        return;
    const Self self(this);
    const QPointer<QWidget> host(window);
    // The path is copied into the body, so a later change of selection does not change which
    // folder is removed.
    replaceTask([self, path = *path, host](quint64 generation, std::stop_token token) {
        return removeTask(self, generation, path, host, std::move(token));
    });
}

QCoro::Task<void> BerthixScanPathsSurfaceController::removeTask(Self self, quint64 generation, QString path,
                                                                QPointer<QWidget> window, std::stop_token token)
{
    // The whole removal holds the slot from the confirmation on, so isBusy is true while the
    // dialog is open.
    if (!self)
        co_return;
    QCoro::Task<bool> confirmation =
        QZAsyncDialog::confirm(text(Key::mainScanPathsRemove), path, text(Key::mainScanPathsRemove),
                               text(Key::commonCancel), window, QZAsyncDialogStyle::warning, true);
    // The dialog shows the folder as its message, with the remove text as both title and confirm
    // button and a warning look.
    const bool confirmed = co_await std::move(confirmation);
    if (!self)
        co_return;
    // A declined removal changes nothing; it only frees the slot if no other task has replaced it.
    if (!confirmed) {
        self->finishTask(generation);
        co_return;
    }
    QCoro::Task<BerthixStatus> removing = self->m_removePath(path);
    const BerthixStatus status = co_await std::move(removing);
    if (!self)
        co_return;
    self->showStatus(status);
    // The status is shown even for a cancelled task, since by now the removal itself has run.
    if (token.stop_requested()) {
        // What replaced this task may have drawn the list before the folder went: draw it once more.
        self->reload();
        co_return;
    }
    // Reloading inline with the same generation and token keeps the slot held until the list is
    // drawn, and a later replacement still cancels this reload.
    QCoro::Task<void> reloading = reloadTask(self, generation, std::nullopt, std::move(token));
    co_await std::move(reloading);
}
