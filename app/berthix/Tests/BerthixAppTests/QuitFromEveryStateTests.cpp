#include "HostTestSupport.h"

#include <BackendStandIn/BackendAccounts.h>
#include <BerthixApp/Commands/BerthixCommandCenter.h>
#include <BerthixApp/Host/BerthixAppDelegate.h>
#include <BerthixApp/Localization/BerthixAppL10n.h>
#include <BerthixApp/Menu/BerthixApplicationMenu.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <CoreUI/Commands/CommandPaletteController.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <CoreUI/Presentation/ModalKeyFocus.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <ModFeedback/ModFeedbackL10n.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModUser/ModUserIdentityBarView.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>
#include <TestSupport/ScopedHostRoot.h>

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Named: the test programs are built in unity files, where the helpers of another file's anonymous namespace meet
// these.
namespace QuitFromEveryStateTesting {
namespace {

using BerthixTesting::runUntil;
using FeedbackKey = ModFeedbackL10n::Key;

// How a person asks to quit.
enum class Gesture {
    commandQ, // Ctrl+Q, pressed wherever the focus is
    menuQuit, // the Quit item of the application menu in the active window's menu bar, clicked
    sidebarQuit, // the support window's sidebar item "Quit Berthix", clicked
};

const char *name(Gesture gesture)
{
    switch (gesture) {
    case Gesture::commandQ:
        return "Ctrl+Q";
    case Gesture::menuQuit:
        return "the menu's Quit";
    case Gesture::sidebarQuit:
        return "the sidebar's Quit";
    }
    return "?";
}

// The kit's views carry no meta-object of their own: found by object name, then cast.
template<typename View>
View *viewNamed(const QWidget *root, const char *name)
{
    auto *view = dynamic_cast<View *>(root->findChild<QWidget *>(QString::fromLatin1(name)));
    EXPECT_NE(view, nullptr) << name;
    return view;
}

// The application as the program assembles and starts it, over a host root with the stand-in Dock and backend, with
// the e-mail sign-in on the support window's pages.
class RunningApplication
{
public:
    RunningApplication()
    {
        delegate = std::make_unique<BerthixAppDelegate>(HostTesting::crashRuntime(), harness.liveSeams());
        delegate->setExit([this] { exited = true; });
    }
    ~RunningApplication()
    {
        delegate.reset();
        harness.endRootProcesses();
    }

    bool start()
    {
        delegate->applicationDidFinishLaunching();
        return runUntil([this] { return host().lifecycle() && mainWindow() && mainWindow()->isVisible(); })
               && BerthixKeyboard::activateWindow(mainWindow());
    }

    BerthixApplicationHost &host() const { return delegate->host(); }
    QWidget *mainWindow() const { return host().lifecycle()->mainWindow(); }
    QZPageStackWindowController &support() const { return host().supportPresenter()->pageStack(); }
    // The quit was not refused: it reached the restore of the user's Dock, the lifecycle's part of every quit (whose
    // outcome, with the stand-in Dock, the whole-program scripts check).
    bool quitWentOn() const
    {
        QDirIterator logs(harness.backend.paths().root() + QStringLiteral("/Users"), {QStringLiteral("*.log")},
                          QDir::Files, QDirIterator::Subdirectories);
        while (logs.hasNext()) {
            QFile log(logs.next());
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains("berthix.restore termination.started"))
                return true;
        }
        return exited;
    }

    // The section opened as the application menu's Help and Settings items open it, the window active and its page
    // settled.
    bool openSupport(ModSupportSection section, const QString &pageID)
    {
        host().supportPresenter()->present(section);
        return runUntil([&] { return support().pageIDs() == QStringList{pageID} && support().window()->isVisible(); })
               && BerthixKeyboard::activateWindow(support().window());
    }

    // The main window active over the support window. Offscreen, the main window's own menu bar never shows, so its
    // shortcuts reach the application through the bar of the support window behind it (under X the main window's bar
    // shows, and the whole-program scripts quit from there).
    bool backToMainWindow()
    {
        return openSupport(ModSupportSection::about, QStringLiteral("about.root"))
               && BerthixKeyboard::activateWindow(mainWindow());
    }

    // The feedback page with a message typed into it, as a person types it.
    bool typeFeedback(const QString &text)
    {
        if (!openSupport(ModSupportSection::feedback, QStringLiteral("feedback.root")))
            return false;
        auto *compose = viewNamed<QZEditableTextArea>(support().window(), "ModFeedback.ComposeText");
        return compose && BerthixKeyboard::typeInto(compose->textView(), text);
    }

    // The sheet or question open on the main window, once it holds the keys as the window system gives them to a
    // window that shows; else none.
    QDialog *mainWindowSheet() const
    {
        const QZModalPresenter *sheets = QZModalPresenter::attached(mainWindow());
        QDialog *sheet = sheets && sheets->isPresenting() ? sheets->sheetWindow() : nullptr;
        return sheet && sheet->isVisible() && BerthixKeyboard::activateWindow(sheet) ? sheet : nullptr;
    }

    // File › New Profile, as the application menu asks for it once the item is enabled: its sheet open on the main
    // window, the name typed.
    bool openNewProfileSheet()
    {
        if (!runUntil([this] { return host().lifecycle()->commandAvailability().canCreateProfile; }))
            return false;
        host().createProfileFromApplicationMenu();
        return runUntil([this] { return mainWindowSheet() != nullptr; })
               && BerthixKeyboard::typeText(QStringLiteral(" for later"));
    }

    // A second profile made through the New Profile sheet, then File › Delete Profile: its question open.
    bool openDeleteQuestion()
    {
        if (!openNewProfileSheet())
            return false;
        BerthixKeyboard::pressKey(Qt::Key_Return);
        if (!runUntil([this] { return mainWindowSheet() == nullptr; }))
            return false;
        host().deleteProfileFromApplicationMenu();
        return runUntil([this] { return mainWindowSheet() != nullptr; });
    }

    bool clickFeedbackButton(const char *name)
    {
        auto *button = viewNamed<QZButton>(support().window(), name);
        if (!button)
            return false;
        BerthixKeyboard::clickAt(button);
        return runUntil([this] { return support().pageIDs().contains(QStringLiteral("account.login")); });
    }

    HostTesting::HostHarness harness;
    const BerthixTesting::ScopedHostRoot root{harness.backend.paths().root()};
    std::unique_ptr<BerthixAppDelegate> delegate;
    bool exited = false;
};

// Runs `steps` inside the application's event loop: a quit command reaches the application object only there, as in
// the program.
void insideEventLoop(const std::function<void()> &steps)
{
    QTimer::singleShot(0, qApp, [&steps] {
        steps();
        QCoreApplication::exit(0);
    });
    QApplication::exec();
}

void perform(Gesture gesture, RunningApplication &application)
{
    switch (gesture) {
    case Gesture::commandQ:
        BerthixKeyboard::pressKey(Qt::Key_Q, Qt::ControlModifier);
        return;
    case Gesture::menuQuit: {
        QMenuBar *bar = BerthixApplicationMenu::menuBar(QApplication::activeWindow());
        ASSERT_NE(bar, nullptr) << "the active window carries no menu bar";
        QAction *applicationMenu = bar->actions().value(0);
        ASSERT_NE(applicationMenu, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(applicationMenu).center());
        QMenu *menu = applicationMenu->menu();
        ASSERT_TRUE(runUntil([menu] { return menu->isVisible(); })) << "the application menu did not open";
        QAction *quit = nullptr;
        for (QAction *item : menu->actions())
            if (item->text() == BerthixAppL10n::resolve(BerthixAppL10n::Key::menuQuit))
                quit = item;
        ASSERT_NE(quit, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(quit).center());
        return;
    }
    case Gesture::sidebarQuit:
        BerthixKeyboard::clickAt(application.support().window()->findChild<QWidget *>(
            QStringLiteral("CorePageStackNavigationFooterAction")));
        return;
    }
}

// The question about unsent feedback once it shows, on the support window, which the user sees; else none.
QDialog *discardQuestion(const RunningApplication &application)
{
    QWidget *window = application.support().window();
    const QZModalPresenter *sheets = QZModalPresenter::attached(window);
    if (!window->isVisible() || window->isMinimized() || !sheets || !sheets->isPresenting())
        return nullptr;
    QDialog *sheet = sheets->sheetWindow();
    return sheet && sheet->isVisible() && sheet->windowTitle() == ModFeedbackL10n::resolve(FeedbackKey::discardTitle)
               ? sheet
               : nullptr;
}

void answer(QDialog *question, FeedbackKey title)
{
    for (QZButton *button : question->findChildren<QZButton *>()) {
        if (button->isVisible() && button->text() == ModFeedbackL10n::resolve(title)) {
            BerthixKeyboard::clickAt(button);
            return;
        }
    }
    ADD_FAILURE() << "the question has no button " << ModFeedbackL10n::resolve(title).toStdString();
}

struct QuitCase
{
    const char *state;
    bool signedIn;
    // Puts the started application in the state; false when it could not.
    std::function<bool(RunningApplication &)> reach;
    // Unsent text waits: each quit asks. All but the last answer Keep Editing; the last Discard.
    bool asks;
    std::vector<Gesture> gestures;
};

const QString feedbackPage = QStringLiteral("feedback.root");

const std::vector<QuitCase> &quitCases()
{
    using App = RunningApplication;
    static const std::vector<QuitCase> cases = {
        {"the main window", false, [](App &app) { return app.backToMainWindow(); }, false, {Gesture::commandQ}},
        {"the command palette open",
         false,
         [](App &app) {
             if (!app.backToMainWindow())
                 return false;
             BerthixKeyboard::pressKey(Qt::Key_K, Qt::ControlModifier);
             QWidget *panel = app.host().commandCenter()->palette()->panel();
             return panel && runUntil([panel] { return panel->isActiveWindow(); });
         },
         false,
         {Gesture::commandQ}},
        {"the identity popover open",
         false,
         [](App &app) {
             auto *bar = viewNamed<ModUserIdentityBarView>(app.mainWindow(), "Berthix.ProfileSidebar.Identity");
             if (!bar || !app.backToMainWindow())
                 return false;
             BerthixKeyboard::clickAt(bar);
             return runUntil([bar] { return bar->actionPopover()->isShown(); });
         },
         false,
         {Gesture::commandQ}},
        {"the Settings page",
         false,
         [](App &app) { return app.openSupport(ModSupportSection::settings, QStringLiteral("berthix.settings.root")); },
         false,
         {Gesture::sidebarQuit}},
        {"the About page",
         false,
         [](App &app) { return app.openSupport(ModSupportSection::about, QStringLiteral("about.root")); },
         false,
         {Gesture::menuQuit}},
        {"the Account page",
         false,
         [](App &app) { return app.openSupport(ModSupportSection::account, QStringLiteral("account.profile")); },
         false,
         {Gesture::commandQ}},
        {"the Feedback page without text",
         false,
         [](App &app) { return app.openSupport(ModSupportSection::feedback, feedbackPage); },
         false,
         {Gesture::sidebarQuit}},
        {"the Feedback page holding a message",
         false,
         [](App &app) { return app.typeFeedback(QStringLiteral("Half a thought")); },
         true,
         {Gesture::commandQ, Gesture::menuQuit, Gesture::sidebarQuit}},
        {"the sign-in page of a signed-out send",
         false,
         [](App &app) {
             return app.typeFeedback(QStringLiteral("Half a thought")) && app.clickFeedbackButton("ModFeedback.Submit");
         },
         true,
         {Gesture::commandQ, Gesture::sidebarQuit, Gesture::menuQuit}},
        {"the sign-in page of a reply whose session ended",
         true,
         [](App &app) {
             // Sent signed in: the thread opens under the message, ready for a reply.
             if (!app.typeFeedback(QStringLiteral("A first thought")))
                 return false;
             BerthixKeyboard::clickAt(viewNamed<QZButton>(app.support().window(), "ModFeedback.Submit"));
             auto *reply = viewNamed<QZTextInputView>(app.support().window(), "ModFeedback.ReplyField");
             if (!reply || !runUntil([reply] { return reply->isVisible() && reply->textField()->isEnabled(); }))
                 return false;
             app.harness.backend.server().accounts().endSessions(HostTesting::accountNo);
             return BerthixKeyboard::typeInto(reply->textField(), QStringLiteral("Still there"))
                    && app.clickFeedbackButton("ModFeedback.Reply");
         },
         true,
         {Gesture::sidebarQuit, Gesture::menuQuit, Gesture::commandQ}},
        {"a sheet open: the close of the window asking about a waiting message",
         false,
         [](App &app) {
             if (!app.typeFeedback(QStringLiteral("Half a thought")))
                 return false;
             app.support().window()->close();
             QDialog *question = nullptr;
             return runUntil([&] { return (question = discardQuestion(app)) != nullptr; })
                    && BerthixKeyboard::activateWindow(question);
         },
         true,
         {Gesture::commandQ}},
        {"the command palette open over a waiting message",
         false,
         [](App &app) {
             if (!app.typeFeedback(QStringLiteral("Half a thought"))
                 || !BerthixKeyboard::activateWindow(app.mainWindow()))
                 return false;
             BerthixKeyboard::pressKey(Qt::Key_K, Qt::ControlModifier);
             QWidget *panel = app.host().commandCenter()->palette()->panel();
             return panel && runUntil([panel] { return panel->isActiveWindow(); });
         },
         true,
         {Gesture::commandQ}},
        {"the New Profile sheet open on the main window, a name typed",
         false,
         [](App &app) { return app.openNewProfileSheet(); },
         false,
         {Gesture::commandQ}},
        {"the New Profile sheet after a click on the main window it covers",
         false,
         [](App &app) {
             if (!app.openNewProfileSheet())
                 return false;
             // The window manager makes the clicked window active; the keys must go back to the sheet.
             QDialog *sheet = QZModalPresenter::attached(app.mainWindow())->sheetWindow();
             BerthixKeyboard::activateWindow(app.mainWindow());
             return runUntil([sheet] { return sheet->isActiveWindow(); });
         },
         false,
         {Gesture::commandQ}},
        {"the Delete question open on the main window",
         false,
         [](App &app) { return app.openDeleteQuestion(); },
         false,
         {Gesture::commandQ}},
        {"the Export Diagnostics save panel open on the main window",
         false,
         [](App &app) {
             app.host().exportDiagnosticsFromApplicationMenu();
             QFileDialog *panel = nullptr;
             return runUntil([&panel] { return (panel = HostTesting::savePanel()) != nullptr; })
                    && BerthixKeyboard::activateWindow(panel);
         },
         false,
         {Gesture::commandQ}},
        {"the New Profile sheet open over a waiting message",
         false,
         [](App &app) {
             return app.typeFeedback(QStringLiteral("Half a thought"))
                    && BerthixKeyboard::activateWindow(app.mainWindow()) && app.openNewProfileSheet();
         },
         true,
         {Gesture::commandQ}},
    };
    return cases;
}

// From every state a user can be in, Ctrl+Q and the Quit items either quit at once or, while feedback waits unsent,
// ask about it on the support window, brought forward whatever page it shows; keeping the text keeps the application,
// and Discard lets the quit go on to put the user's Dock back. A quit is never refused without a word, and a sheet,
// question or panel open on the main window neither blocks it nor outlives it.
TEST(QuitFromEveryStateTest, EveryQuitAsksOnAShownWindowOrQuits)
{
    for (const QuitCase &c : quitCases()) {
        SCOPED_TRACE(c.state);
        RunningApplication application;
        if (c.signedIn)
            application.harness.signIn();
        insideEventLoop([&] {
            ASSERT_TRUE(application.start());
            ASSERT_TRUE(c.reach(application)) << "the state was not reached";
            for (std::size_t index = 0; index < c.gestures.size(); ++index) {
                const Gesture gesture = c.gestures[index];
                SCOPED_TRACE(name(gesture));
                perform(gesture, application);
                if (!c.asks)
                    break;
                QDialog *question = nullptr;
                ASSERT_TRUE(runUntil([&] {
                    return (question = discardQuestion(application)) || application.quitWentOn();
                })) << "no question and no quit";
                ASSERT_NE(question, nullptr) << "quit without asking about the unsent text";
                if (index + 1 == c.gestures.size()) {
                    answer(question, FeedbackKey::discard);
                    break;
                }
                answer(question, FeedbackKey::keepEditing);
                ASSERT_TRUE(runUntil([&] { return !discardQuestion(application); }));
                ASSERT_TRUE(runUntil([&] { return !application.delegate->isTerminating(); }))
                    << "keeping the text kept the quit going";
                EXPECT_FALSE(application.quitWentOn());
            }
            EXPECT_TRUE(runUntil([&] { return application.quitWentOn(); })) << "the quit was refused without a word";
            // What the main window was asking ended as its Cancel would, before the quit dims it.
            if (application.host().lifecycle()) {
                EXPECT_EQ(CorvaneCoreUI::modalDialogsBlocking(application.mainWindow()), QList<QWidget *>{});
            }
        });
    }
}

} // namespace
} // namespace QuitFromEveryStateTesting
