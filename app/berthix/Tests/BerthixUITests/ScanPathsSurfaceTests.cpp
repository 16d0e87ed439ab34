/*
 * Tests the scan-paths page controller against in-memory folders, where load, add and remove
 * coroutines log every call into a shared FakeFolders. The controller gets these three callbacks,
 * a predicate that makes only /Applications non-removable, and a temporary folder for the chooser
 * to open in. Tests drive the pop-up, the add and remove buttons, the folder chooser and the
 * confirmation sheet, then settle until the controller is idle. They check the call order (each
 * add or remove is followed by a load), which selection is kept, the status banner's text and
 * style, and that a replaced reload is ignored.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QVBoxLayout>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <TestSupport/EventLoop.h>

#include <BerthixUI/ScanPaths/ScanPathsSurfaceController.h>

#include "FakeImageProvider.h"
#include "LocalizationFixture.h"

using BerthixTesting::runUntil;
using BerthixUITesting::ProviderGate;

namespace {

// The folders behind the page, every call logged; loads may be held back one by one.
struct FakeFolders
{
    // The first default is fixedFolder, so a fresh load selects a folder that cannot be removed.
    QStringList paths{QStringLiteral("/Applications"), QStringLiteral("/System/Applications")};
    QStringList calls;
    // When true, each load waits on a gate of its own. heldLoads and heldAnswers are indexed by
    // call order, so the second load opens with heldLoads[1] and answers heldAnswers[1].
    bool holdsLoads = false;
    std::vector<std::shared_ptr<ProviderGate>> heldLoads;
    // What each held load answers, by call.
    std::vector<QStringList> heldAnswers;
    // What a removal answers instead of removing.
    BerthixStatus removalRefusal = BerthixStatus::none();
};

// The page's removability predicate returns false only for this path.
const QString fixedFolder = QStringLiteral("/Applications");

QCoro::Task<QStringList> load(std::shared_ptr<FakeFolders> folders)
{
    folders->calls.append(QStringLiteral("load"));
    if (!folders->holdsLoads) {
        // Returned as a copy: the task takes what it is given.
        QStringList paths = folders->paths;
        co_return paths;
    }
    // The index is taken before the push, so the first held load is 0. heldAnswers.at throws if
    // the answer for that call has not been supplied by the time its gate opens.
    const std::size_t call = folders->heldLoads.size();
    auto gate = std::make_shared<ProviderGate>();
    gate->isOpen = false;
    folders->heldLoads.push_back(gate);
    co_await qCoro(gate.get(), &ProviderGate::opened);
    QStringList answer = folders->heldAnswers.at(call);
    co_return answer;
}

// The stored list keeps the defaults first, as the configuration does: a new folder need not come last.
QCoro::Task<BerthixStatus> add(std::shared_ptr<FakeFolders> folders, QString path)
{
    folders->calls.append(QStringLiteral("add ") + path);
    // With the defaults ["/Applications", "/System/Applications"], adding X gives
    // ["/Applications", X, "/System/Applications"].
    folders->paths.insert(1, path);
    // The page turns this status into the success banner "“X” is now scanned for apps.".
    co_return BerthixStatus::localized(QStringLiteral("coordinator.scan_path_added"), {path});
}

QCoro::Task<BerthixStatus> remove(std::shared_ptr<FakeFolders> folders, QString path)
{
    folders->calls.append(QStringLiteral("remove ") + path);
    // A refusal returns before the list is touched, so the folder stays.
    if (folders->removalRefusal != BerthixStatus::none())
        co_return folders->removalRefusal;
    folders->paths.removeAll(path);
    co_return BerthixStatus::none();
}

class ScanPathsSurfaceTest : public BerthixUITesting::LocalizationTest
{
protected:
    void SetUp() override
    {
        LocalizationTest::SetUp();
        // Each lambda holds the same FakeFolders the test reads and changes.
        auto state = folders;
        controller = std::make_unique<BerthixScanPathsSurfaceController>(
            [state] { return load(state); }, [state](QString path) { return add(state, path); },
            [state](QString path) { return remove(state, path); },
            [](const QString &path) { return path != fixedFolder; }, chooserFolder.path());
        page = controller->makeRootPage();
    }
    void TearDown() override
    {
        host.reset();
        controller.reset();
        page.reset();
        LocalizationTest::TearDown();
    }

    // Shows the page in a window of its own, as its page-stack window would.
    void showPage()
    {
        // The layout puts the content view inside host. Both chooser and sheet are looked up from
        // host, so they exist only after showPage.
        host = std::make_unique<QWidget>();
        host->resize(640, 400);
        auto *layout = new QVBoxLayout(host.get());
        layout->addWidget(page->contentView());
        host->show();
    }
    template<typename T = QWidget>
    T *child(const char *name) const
    {
        return page->contentView()->findChild<T *>(QString::fromUtf8(name));
    }
    QZPopupSelector *popup() const { return child<QZPopupSelector>("Berthix.ScanPaths.Paths"); }
    QZButton *removeButton() const { return child<QZButton>("Berthix.ScanPaths.Remove"); }
    // Chooses the folder in the pop-up as the user does.
    void pick(const QString &folder)
    {
        // The items carry their path as data. setCurrentIndex alone does not emit activated, so
        // the signal is emitted by hand, as a user pick would.
        const int index = popup()->popup()->findData(folder);
        ASSERT_GE(index, 0);
        popup()->popup()->setCurrentIndex(index);
        Q_EMIT popup()->popup()->activated(index);
    }
    void settle()
    {
        // Waits until the controller is idle, then runs one more event pass for updates queued by
        // the last task.
        ASSERT_TRUE(runUntil([this] { return !controller->isBusy(); }));
        QCoreApplication::processEvents();
    }
    // The chooser on screen; an answered one waits for its deferred deletion.
    QFileDialog *chooser() const
    {
        if (host)
            for (QFileDialog *dialog :
                 host->findChildren<QFileDialog *>(QStringLiteral("Berthix.ScanPaths.FolderChooser")))
                if (dialog->isVisible())
                    return dialog;
        return nullptr;
    }
    QDialog *sheet() const
    {
        // Returns null when no modal presenter is attached to host.
        QZModalPresenter *presenter = QZModalPresenter::attached(host.get());
        return presenter ? presenter->sheetWindow() : nullptr;
    }
    void answerSheet(const QString &actionID)
    {
        ASSERT_TRUE(runUntil([this] { return sheet() != nullptr; }));
        sheet()->findChild<QZButton *>(actionID)->click();
    }

    QZInlineStatusBanner *statusBanner() const { return child<QZInlineStatusBanner>("Berthix.ScanPaths.Status"); }
    bool notesAFixedFolder() const { return !child("Berthix.ScanPaths.FixedFolderNote")->isHidden(); }

    QTemporaryDir chooserFolder;
    std::shared_ptr<FakeFolders> folders = std::make_shared<FakeFolders>();
    std::unique_ptr<BerthixScanPathsSurfaceController> controller;
    std::shared_ptr<QZPage> page;
    std::unique_ptr<QWidget> host;
};

// The rows run in turn on one controller, so each selection depends on the row before.
// /Applications stays selected after moving second. Once it is gone, the first folder is selected.
// An empty list selects nothing and disables the pop-up.
TEST_F(ScanPathsSurfaceTest, RenderingKeepsTheSelectedFolderWhileTheListHoldsIt)
{
    struct Case
    {
        const char *name;
        QStringList paths;
        std::optional<QString> selected;
        // A folder that is always scanned cannot be removed, and the page says so.
        bool removable;
    };
    const Case table[] = {
        {"first rendering selects the first",
         {QStringLiteral("/Applications"), QStringLiteral("/Opt")},
         QStringLiteral("/Applications"),
         false},
        {"kept where it moved",
         {QStringLiteral("/System/Applications"), QStringLiteral("/Applications")},
         QStringLiteral("/Applications"),
         false},
        {"gone: the first", {QStringLiteral("/System/Applications")}, QStringLiteral("/System/Applications"), true},
        {"empty: none", {}, std::nullopt, false},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        controller->update(row.paths);
        EXPECT_EQ(popup()->selectedID(), row.selected);
        EXPECT_EQ(popup()->popup()->count(), row.paths.size());
        EXPECT_EQ(popup()->popup()->isEnabled(), !row.paths.isEmpty());
        EXPECT_EQ(removeButton()->isEnabled(), row.removable);
        EXPECT_EQ(notesAFixedFolder(), row.selected && !row.removable);
    }
}

// onAppear loads the two defaults. The calls are then cleared: the rejected chooser adds no calls,
// and the accepted one adds "add" then "load", which is the count of two awaited.
TEST_F(ScanPathsSurfaceTest, EachShowingReloadsAndAChosenFolderIsAddedThenReloaded)
{
    page->onAppear()();
    settle();
    EXPECT_EQ(popup()->popup()->count(), 2);

    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("Apps"));
    ASSERT_TRUE(QDir().mkpath(folder));
    showPage();
    folders->calls.clear();
    for (const bool accepts : {false, true}) {
        SCOPED_TRACE(accepts);
        child<QZButton>("Berthix.ScanPaths.Add")->click();
        ASSERT_TRUE(runUntil([this] { return chooser() != nullptr; }));
        // The chooser picks directories and starts in the folder given to the controller.
        EXPECT_EQ(chooser()->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(chooser()->directory().absolutePath(), QDir(chooserFolder.path()).absolutePath())
            << "it opens in the folder it is given, not the process's working folder";
        if (accepts) {
            chooser()->setDirectory(folder);
            static_cast<QDialog *>(chooser())->accept();
            ASSERT_TRUE(runUntil([this] { return folders->calls.size() == 2; }));
        } else {
            chooser()->reject();
        }
        settle();
    }
    EXPECT_EQ(folders->calls, QStringList({QStringLiteral("add ") + folder, QStringLiteral("load")}));
    EXPECT_EQ(popup()->popup()->count(), 3);
    EXPECT_EQ(popup()->selectedID(), folder) << "the pop-up shows the folder just added";
    EXPECT_TRUE(statusBanner()->isVisibleTo(host.get()));
    EXPECT_EQ(statusBanner()->content().message,
              QStringLiteral("“") + folder + QStringLiteral("” is now scanned for apps."));
    EXPECT_EQ(statusBanner()->content().style, QZInlineStatusBannerStyle::success);
}

// The fixed folder is selected after the reload, so remove is disabled. Clicking it opens no sheet
// and makes no call beyond the first load.
TEST_F(ScanPathsSurfaceTest, AFolderAlwaysScannedIsNeverOfferedForRemovalAndARefusalIsToldOnThePage)
{
    showPage();
    controller->reload();
    settle();
    EXPECT_FALSE(statusBanner()->isVisibleTo(host.get()));
    ASSERT_EQ(popup()->selectedID(), fixedFolder);
    EXPECT_FALSE(removeButton()->isEnabled());
    EXPECT_TRUE(notesAFixedFolder());
    QTest::mouseClick(removeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet(), nullptr) << "no confirmation is asked for a removal that would be refused";
    EXPECT_TRUE(folders->calls.size() == 1 && folders->calls.first() == QStringLiteral("load"));

    // A refusal the page could not foresee is still told where the user is looking.
    folders->removalRefusal = BerthixStatus::localized(QStringLiteral("coordinator.default_scan_path_required"));
    // A removable folder enables the button. Confirming calls remove, whose refusal is shown as a
    // warning banner.
    pick(QStringLiteral("/System/Applications"));
    EXPECT_TRUE(removeButton()->isEnabled());
    EXPECT_FALSE(notesAFixedFolder());
    removeButton()->click();
    answerSheet(QStringLiteral("confirm"));
    settle();
    EXPECT_TRUE(statusBanner()->isVisibleTo(host.get()));
    EXPECT_EQ(statusBanner()->content().message, QStringLiteral("The default folders are always scanned."));
    EXPECT_EQ(statusBanner()->content().style, QZInlineStatusBannerStyle::warning);
}

// Cancelling the sheet makes no call. Confirming removes and reloads, leaving one folder, which is
// then selected.
TEST_F(ScanPathsSurfaceTest, RemovalAsksWithThePathAndActsOnlyOnConfirmation)
{
    showPage();
    controller->reload();
    settle();
    folders->calls.clear();
    pick(QStringLiteral("/System/Applications"));

    removeButton()->click();
    ASSERT_TRUE(runUntil([this] { return sheet() != nullptr; }));
    EXPECT_NE(sheet()->findChild<QWidget *>(QStringLiteral("QZAsyncDialog.Message")), nullptr);
    answerSheet(QStringLiteral("cancel"));
    settle();
    EXPECT_TRUE(folders->calls.isEmpty());

    removeButton()->click();
    answerSheet(QStringLiteral("confirm"));
    settle();
    EXPECT_EQ(folders->calls, QStringList({QStringLiteral("remove /System/Applications"), QStringLiteral("load")}));
    EXPECT_EQ(popup()->selectedID(), QStringLiteral("/Applications"));
    EXPECT_EQ(popup()->popup()->count(), 1);
}

// Without showPage there is no window, so neither button opens a chooser or sheet, nothing is
// called, and the controller stays idle.
TEST_F(ScanPathsSurfaceTest, OutsideAWindowNothingIsAskedOrChanged)
{
    controller->update(folders->paths);
    child<QZButton>("Berthix.ScanPaths.Add")->click();
    removeButton()->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(folders->calls.isEmpty());
    EXPECT_FALSE(controller->isBusy());
}

// Reloads 1 and 2 are held. Opening 2 draws /New and ends the busy state. Reload 3 then starts,
// and opening the replaced load 0 delivers /Old. The selection must stay /New and the controller
// must stay busy, since load 0 no longer owns the slot. The answer for call 2 is pushed before its
// gate opens, giving /Newest.
TEST_F(ScanPathsSurfaceTest, AReplacedReloadNeitherDrawsNorFreesTheSlotOfItsSuccessor)
{
    folders->holdsLoads = true;
    folders->heldAnswers = {{QStringLiteral("/Old")}, {QStringLiteral("/New")}};
    controller->reload();
    ASSERT_TRUE(runUntil([this] { return folders->heldLoads.size() == 1; }));
    controller->reload();
    ASSERT_TRUE(runUntil([this] { return folders->heldLoads.size() == 2; }));

    folders->heldLoads[1]->open();
    ASSERT_TRUE(runUntil([this] { return !controller->isBusy(); }));
    EXPECT_EQ(popup()->selectedID(), QStringLiteral("/New"));

    controller->reload();
    ASSERT_TRUE(runUntil([this] { return folders->heldLoads.size() == 3; }));
    folders->heldLoads[0]->open();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(popup()->selectedID(), QStringLiteral("/New"));
    EXPECT_TRUE(controller->isBusy());
    folders->heldAnswers.push_back({QStringLiteral("/Newest")});
    folders->heldLoads[2]->open();
    settle();
    EXPECT_EQ(popup()->selectedID(), QStringLiteral("/Newest"));
}

} // namespace
