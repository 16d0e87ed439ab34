#include "ScanPathsSurfaceController.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Presentation/AsyncDialog.h>

#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/MainWindow/FileChooser.h>

namespace {

using BerthixL10n::Key;
using Self = QPointer<BerthixScanPathsSurfaceController>;

using BerthixL10n::text;

QString pageTitle()
{
    return text(Key::mainScanPathsTitle);
}

std::optional<QString> pageSubtitle()
{
    return text(Key::mainScanPathsMessage);
}

} // namespace

BerthixScanPathsSurfaceController::BerthixScanPathsSurfaceController(LoadPaths loadPaths, ChangePath addPath,
                                                                     ChangePath removePath, QObject *parent)
    : QObject(parent)
    , m_loadPaths(std::move(loadPaths))
    , m_addPath(std::move(addPath))
    , m_removePath(std::move(removePath))
    , m_contentView(new QWidget)
    , m_pathsPopup(new QZPopupSelector(QString(), {}, std::nullopt, std::nullopt))
    , m_addButton(new QZButton(QString(), std::nullopt, QZButtonRole::primary))
    , m_removeButton(new QZButton(QString(), std::nullopt, QZButtonRole::destructive))
{
    configureUI();
    refreshLocalization();
}

BerthixScanPathsSurfaceController::~BerthixScanPathsSurfaceController()
{
    if (m_task)
        m_task->cancel();
    if (!m_rootPage)
        delete m_contentView;
}

void BerthixScanPathsSurfaceController::configureUI()
{
    m_contentView->setObjectName(QStringLiteral("Berthix.ScanPaths.Content"));
    m_pathsPopup->setObjectName(QStringLiteral("Berthix.ScanPaths.Paths"));
    m_addButton->setObjectName(QStringLiteral("Berthix.ScanPaths.Add"));
    m_removeButton->setObjectName(QStringLiteral("Berthix.ScanPaths.Remove"));
    const Self self(this);
    m_pathsPopup->onChange = [self](const QString &) {
        if (self)
            self->m_removeButton->setEnabled(self->m_pathsPopup->selectedID().has_value());
    };
    QObject::connect(m_addButton, &QAbstractButton::clicked, this, [this] { addClicked(); });
    QObject::connect(m_removeButton, &QAbstractButton::clicked, this, [this] { removeClicked(); });

    auto *footer = new QZActionFooterView({m_removeButton, m_addButton});
    auto *layout = new QVBoxLayout(m_contentView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(QZUIDesign::current().atom().layout.standard));
    layout->addWidget(m_pathsPopup);
    layout->addWidget(footer, 0, Qt::AlignLeading);
}

std::shared_ptr<QZPage> BerthixScanPathsSurfaceController::makeRootPage()
{
    if (m_rootPage)
        return m_rootPage;
    QZSecondaryPageOptions options;
    options.preferredFirstResponder = m_pathsPopup->preferredFirstResponder();
    const Self self(this);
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
    m_addButton->update(text(Key::mainScanPathsAdd));
    m_removeButton->update(text(Key::mainScanPathsRemove));
    if (m_rootPage)
        m_rootPage->update(pageTitle, pageSubtitle);
}

void BerthixScanPathsSurfaceController::update(const QStringList &paths)
{
    const std::optional<QString> current = m_pathsPopup->selectedID();
    std::optional<QString> selected;
    if (current && paths.contains(*current))
        selected = current;
    else if (!paths.isEmpty())
        selected = paths.first();
    QList<QZSelectionOption> options;
    for (const QString &path : paths)
        options.append({path, path});
    m_pathsPopup->update(QString(), options, selected, std::nullopt, QZInputState::normal(), !paths.isEmpty());
    m_removeButton->setEnabled(!paths.isEmpty());
}

QWidget *BerthixScanPathsSurfaceController::hostWindow() const
{
    return m_contentView && m_contentView->isVisible() ? m_contentView->window() : nullptr;
}

template<typename Body>
void BerthixScanPathsSurfaceController::replaceTask(Body body)
{
    if (m_task)
        m_task->cancel();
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
    replaceTask(
        [self](quint64 generation, std::stop_token token) { return reloadTask(self, generation, std::move(token)); });
}

QCoro::Task<void> BerthixScanPathsSurfaceController::reloadTask(Self self, quint64 generation, std::stop_token token)
{
    if (!self)
        co_return;
    QCoro::Task<QStringList> load = self->m_loadPaths();
    const QStringList paths = co_await std::move(load);
    if (!self || token.stop_requested())
        co_return;
    self->update(paths);
    self->finishTask(generation);
}

void BerthixScanPathsSurfaceController::addClicked()
{
    QWidget *window = hostWindow();
    if (!window)
        return;
    const Self self(this);
    const QPointer<QWidget> host(window);
    PlatformAsync::spawn([self, host](std::stop_token) { return addTask(self, host); });
}

QCoro::Task<void> BerthixScanPathsSurfaceController::addTask(Self self, QPointer<QWidget> window)
{
    BerthixFileChooser::Request request{QStringLiteral("Berthix.ScanPaths.FolderChooser"),
                                        text(Key::mainScanPathsAdd),
                                        BerthixFileChooser::Kind::folder,
                                        {}};
    QCoro::Task<std::optional<QString>> chooser = BerthixFileChooser::choose(window, std::move(request));
    const std::optional<QString> path = co_await std::move(chooser);
    if (!self || !path)
        co_return;
    QCoro::Task<void> adding = self->m_addPath(*path);
    co_await std::move(adding);
    if (self)
        self->reload();
}

void BerthixScanPathsSurfaceController::removeClicked()
{
    const std::optional<QString> path = m_pathsPopup->selectedID();
    QWidget *window = hostWindow();
    if (!path || !window)
        return;
    const Self self(this);
    const QPointer<QWidget> host(window);
    replaceTask([self, path = *path, host](quint64 generation, std::stop_token token) {
        return removeTask(self, generation, path, host, std::move(token));
    });
}

QCoro::Task<void> BerthixScanPathsSurfaceController::removeTask(Self self, quint64 generation, QString path,
                                                                QPointer<QWidget> window, std::stop_token token)
{
    if (!self)
        co_return;
    QCoro::Task<bool> confirmation =
        QZAsyncDialog::confirm(text(Key::mainScanPathsRemove), path, text(Key::mainScanPathsRemove),
                               text(Key::commonCancel), window, QZAsyncDialogStyle::warning, true);
    const bool confirmed = co_await std::move(confirmation);
    if (!self)
        co_return;
    if (!confirmed) {
        self->finishTask(generation);
        co_return;
    }
    QCoro::Task<void> removing = self->m_removePath(path);
    co_await std::move(removing);
    if (!self)
        co_return;
    if (token.stop_requested()) {
        // What replaced this task may have drawn the list before the folder went: draw it once more.
        self->reload();
        co_return;
    }
    QCoro::Task<void> reloading = reloadTask(self, generation, std::move(token));
    co_await std::move(reloading);
}
