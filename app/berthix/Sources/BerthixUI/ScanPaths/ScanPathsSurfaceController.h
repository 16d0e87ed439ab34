#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <PlatformAsync/TaskHandle.h>

#include <BerthixDomain/Status.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class QZButton;
class QZPage;
class QZInlineStatusBanner;
class QZPopupSelector;
class QZTextLabel;

// The page of the folders in which the catalog looks for applications: the folders in a pop-up, a button that adds
// one chosen in a folder chooser and one that removes the selected folder after a confirmation. The page owns no
// data: it reads and changes the list only through the three closures; what a change answers (a result, a refusal, a
// failure) is shown on the page, in the window where the user asked for it. A folder that is always scanned cannot be
// removed: its remove button is off and the pop-up says why, so no confirmation is asked for a refusal.
// A reload and a removal share one slot: a new one cancels the one running, and a cancelled one neither draws its
// list nor clears its successor, so the page shows the list of the newest load. Main thread only.
class BerthixScanPathsSurfaceController final : public QObject
{
public:
    using LoadPaths = std::function<QCoro::Task<QStringList>()>;
    // The status the change raised; the empty status when it said nothing.
    using ChangePath = std::function<QCoro::Task<BerthixStatus>(QString)>;
    using IsRemovable = std::function<bool(const QString &)>;

    // The folder chooser opens in `chooserFolder`.
    BerthixScanPathsSurfaceController(LoadPaths loadPaths, ChangePath addPath, ChangePath removePath,
                                      IsRemovable isRemovable, QString chooserFolder, QObject *parent = nullptr);
    ~BerthixScanPathsSurfaceController() override;

    // Made on the first call; the same page afterwards. Each showing of the page reloads the list.
    std::shared_ptr<QZPage> makeRootPage();
    // The buttons' titles and, once the page exists, its header, in the language now in force.
    void refreshLocalization();
    void reload();
    // Keeps the selected folder when the list still holds it, else selects the first; `preferred` instead when the
    // list holds it.
    void update(const QStringList &paths, const std::optional<QString> &preferred = std::nullopt);

    QWidget *contentView() const { return m_contentView; }
    // Whether a reload or a removal is running.
    bool isBusy() const { return m_task.has_value(); }

private:
    void configureUI();
    // The remove button and the pop-up's note follow the selected folder.
    void updateSelectionState();
    void showStatus(const BerthixStatus &status);
    void addClicked();
    void removeClicked();
    // The shown window the page is in, or none.
    QWidget *hostWindow() const;
    // Starts `body` in the slot, cancelling the task it replaces.
    template<typename Body>
    void replaceTask(Body body);
    void finishTask(quint64 generation);

    // Loads and draws the list unless replaced meanwhile; also the end of a confirmed removal and of an addition,
    // which selects the folder it added.
    // `shownBefore`: the list before an addition, whose new folder is selected.
    static QCoro::Task<void> reloadTask(QPointer<BerthixScanPathsSurfaceController> self, quint64 generation,
                                        std::optional<QStringList> shownBefore, std::stop_token token);
    static QCoro::Task<void> addTask(QPointer<BerthixScanPathsSurfaceController> self, QPointer<QWidget> window);
    static QCoro::Task<void> removeTask(QPointer<BerthixScanPathsSurfaceController> self, quint64 generation,
                                        QString path, QPointer<QWidget> window, std::stop_token token);

    const LoadPaths m_loadPaths;
    const ChangePath m_addPath;
    const ChangePath m_removePath;
    const IsRemovable m_isRemovable;
    const QString m_chooserFolder;
    // Owned here until the page takes it.
    QPointer<QWidget> m_contentView;
    QZPopupSelector *m_pathsPopup;
    QZButton *m_addButton;
    QZButton *m_removeButton;
    // Why the selected folder cannot be removed.
    QZTextLabel *m_fixedFolderNote;
    QZInlineStatusBanner *m_statusBanner;
    // As last drawn.
    QStringList m_paths;
    // What the last change answered, told again in a new language.
    BerthixStatus m_status = BerthixStatus::none();
    std::shared_ptr<QZPage> m_rootPage;
    std::optional<PlatformAsync::TaskHandle<void>> m_task;
    quint64 m_taskGeneration = 0;
};
