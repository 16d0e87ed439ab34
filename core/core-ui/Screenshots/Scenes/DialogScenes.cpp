// Sheets, prompts, the blocking overlay, a toast and an action popover, each over a window of its own as a user meets
// them.

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <CoreUI/Components/Button.h>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/Presentation/AsyncTextPrompt.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <CoreUI/Presentation/ToastPresenter.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;

namespace {

// Builds five scenes of the kit's presentation layer. The two sheet scenes show a host page and
// have the presenter attached to it open a sheet. They return that sheet window, and the host is
// deleted when the sheet is destroyed. The overlay and toast scenes attach their presenters to the
// returned page itself. The popover scene grabs the popup while it is open and keeps only that
// picture on its page.
QCoro::Task<QZModalActionResult> finishAtOnce()
{
    // Completes at once with dismiss, so an action that runs it ends without doing any work.
    co_return QZModalActionResult::dismiss;
}

std::shared_ptr<QZModalAction> sceneAction(const QString &id, const QString &title, QZModalActionRole role,
                                           QZModalKeyboardShortcut shortcut = QZModalKeyboardShortcut::none)
{
    // Every scene action is built the same way except for id, title, role and shortcut, and each
    // one runs finishAtOnce.
    return std::make_shared<QZModalAction>(id, title, role, true, std::nullopt, shortcut, std::nullopt,
                                           [] { return finishAtOnce(); });
}

// A window for the sheet to sit on, shown so the sheet can be, and gone with the sheet.
QWidget *hostWindow()
{
    auto *host = new ScenePage(QStringLiteral("Profiles"));
    host->addWidget(new QLineEdit(QStringLiteral("Work")));
    // Sized before show, so the window appears at 720 by 520.
    host->resize(720, 520);
    host->show();
    return host;
}

std::unique_ptr<QWidget> takeSheet(QWidget *host)
{
    // The returned pointer takes the sheet. When the sheet is destroyed, the host is deleted later
    // from the event loop, so both go with the scene.
    QDialog *sheet = QZModalPresenter::attached(host)->sheetWindow();
    // The host is the connection's context, so if the host goes first the connection is dropped
    // with it.
    QObject::connect(sheet, &QObject::destroyed, host, [host] { host->deleteLater(); });
    return std::unique_ptr<QWidget>(sheet);
}

std::unique_ptr<QWidget> modalSheet()
{
    QWidget *host = hostWindow();
    auto *body = new QZTextLabel(
        QStringLiteral("The profile’s Dock layout is removed. Custom icons applied by it can stay on the apps."),
        QZUIDesign::current().atom().text.style(QZTextRole::body));
    // Three actions: cancel, a secondary Keep Icons, and the destructive Remove bound to the
    // Return key.
    QZModalPresenter::attached(host)->present(
        {QStringLiteral("remove-profile"), QStringLiteral("Remove the “Work” profile?"),
         QStringLiteral("This cannot be undone."), QZModalSize::compact, QZModalDismissPolicy::always},
        body,
        {sceneAction(QStringLiteral("cancel"), QStringLiteral("Cancel"), QZModalActionRole::cancel),
         sceneAction(QStringLiteral("keep-icons"), QStringLiteral("Keep Icons"), QZModalActionRole::secondary),
         sceneAction(QStringLiteral("remove"), QStringLiteral("Remove"), QZModalActionRole::destructive,
                     QZModalKeyboardShortcut::returnKey)});
    return takeSheet(host);
}

std::unique_ptr<QWidget> textPrompt()
{
    QWidget *host = hostWindow();
    // The prompt's caller is not awaited: the scene only shows its sheet, which answers nothing when it goes.
    (void)QZAsyncTextPrompt::present(
        {QStringLiteral("rename-profile"), QStringLiteral("Rename Profile"),
         QStringLiteral("Choose a name for this Dock layout."), QStringLiteral("Work"), QStringLiteral("Profile name"),
         QStringLiteral("Rename"), QStringLiteral("Cancel"), false, QStringLiteral("A name is needed")},
        host);
    return takeSheet(host);
}

std::unique_ptr<QWidget> blockingOverlay()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Icon Style"));
    page->addWidget(new QLineEdit(QStringLiteral("Behind the overlay")));
    page->resize(640, 420);
    // The minimum size keeps the page at no less than 640 by 420 behind the overlay.
    page->setMinimumSize(640, 420);
    // The page is both the parent and the widget passed to show, so the overlay is deleted with
    // the page.
    auto *overlay = new QZBlockingProgressOverlay(page.get());
    // Determinate at 3 of 8 with a Stop button. The handler passed with it is empty.
    overlay->show(page.get(),
                  {QStringLiteral("Restoring original icons"), QStringLiteral("Finder, Mail and 12 more"),
                   QZBlockingProgressOverlay::Progress::determinate(3, 8), QStringLiteral("Stop"), true},
                  [] {});
    return page;
}

std::unique_ptr<QWidget> toast()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Dock"));
    page->addWidget(new QLineEdit(QStringLiteral("Work")));
    page->rows()->addStretch();
    page->setMinimumSize(560, 280);
    page->resize(560, 280);
    auto *presenter = new QZToastPresenter(page.get(), QZToastPlacement::bottom, std::nullopt, page.get());
    // Shown at full strength at once: the picture is taken before a fade would end.
    QZDisplayOptions &options = QZDisplayOptions::shared();
    // The setting is saved before show and restored after it, so only this toast skips the fade
    // and the shared options are left as they were.
    const bool reducesMotion = options.reduceMotion();
    options.setReduceMotion(true);
    presenter->show({QStringLiteral("“Work” is now your Dock"), QZToastPriority::normal, 60});
    options.setReduceMotion(reducesMotion);
    return page;
}

// The popup is a window of its own, so the page shows its picture above the button that opened it.
std::unique_ptr<QWidget> actionPopover()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Profiles"));
    auto *picture = new QLabel;
    auto *anchor =
        new QZButton(QStringLiteral("Profile Actions"), QZSymbolName(u"ellipsis.circle"), QZButtonRole::secondary);
    page->addWidget(picture);
    auto *anchorRow = new QHBoxLayout;
    anchorRow->addWidget(anchor);
    anchorRow->addStretch();
    page->rows()->addLayout(anchorRow);
    // The page must be on screen so that the button has a position for the popup to anchor to.
    page->show();
    QZActionPopoverController controller;
    controller.updateItems({
        {QStringLiteral("Rename…"), QZSymbolName(u"pencil"), QStringLiteral("rename"), [] {}},
        {QStringLiteral("Duplicate"), QZSymbolName(u"plus.square.on.square"), QStringLiteral("duplicate"), [] {}},
        {QStringLiteral("Remove"), QZSymbolName(u"trash"), QStringLiteral("remove"), [] {}},
    });
    controller.show(anchor, Qt::TopEdge, true);
    // Lets the popup lay out and paint before it is grabbed.
    QApplication::processEvents();
    // Only the grab is kept: the controller is a local and goes at return.
    picture->setPixmap(controller.popup()->grab());
    controller.close();
    // Hidden again, so the page is returned unshown with the picture in place.
    page->hide();
    return page;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("modal-sheet"), modalSheet},
    {QStringLiteral("text-prompt"), textPrompt},
    {QStringLiteral("blocking-overlay"), blockingOverlay},
    {QStringLiteral("toast"), toast},
    {QStringLiteral("action-popover"), actionPopover},
}};

} // namespace
