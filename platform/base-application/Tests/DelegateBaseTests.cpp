#include <BaseApplication/QZApplicationDelegateBase.h>

#include <PlatformAsync/SharedResult.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/PrivateHostRoot.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include <csignal>

namespace {

// A modal question on a shown window, as the application asks one: true when it is accepted.
class Question
{
public:
    Question() { m_window.show(); }

    QCoro::Task<bool> ask()
    {
        m_dialog = new QDialog(&m_window);
        m_dialog->open();
        const int result = co_await qCoro(m_dialog.data(), &QDialog::finished);
        co_return result == QDialog::Accepted;
    }
    bool isOpen() const { return m_dialog && m_dialog->isVisible(); }
    // The user's answer.
    void answer(bool accepted) { m_dialog->done(accepted ? QDialog::Accepted : QDialog::Rejected); }
    QWidget *window() { return &m_window; }

private:
    QWidget m_window;
    QPointer<QDialog> m_dialog;
};

enum class Asks { never, beforeTheQuit, whilePreparing };

// Records every requirement the base calls but activation, in order; the start-up and the answer to "may we quit" are
// held until the test releases them.
class RecordingHost final : public QZApplicationHost
{
public:
    QCoro::Task<void> bootstrap(QZApplicationBootstrapContext) override
    {
        calls.append(QStringLiteral("bootstrap"));
        co_await startup.wait();
        calls.append(QStringLiteral("bootstrap finished"));
    }
    void refreshLocalization(const QZLocalizationSnapshot &) override { calls.append(QStringLiteral("language")); }
    // Activation follows the windows the tests show, and no step of a quit depends on it.
    void applicationDidBecomeActive() override {}
    void applicationDidResignActive() override {}
    bool applicationShouldHandleReopen(const QZApplicationReopenContext &) override
    {
        calls.append(QStringLiteral("reopen"));
        return true;
    }
    QCoro::Task<bool> confirmUserTermination() override
    {
        calls.append(QStringLiteral("confirm"));
        if (asks == Asks::beforeTheQuit)
            co_return co_await question.ask();
        co_return userConfirms;
    }
    QCoro::Task<bool> prepareForTermination() override
    {
        calls.append(QStringLiteral("prepare"));
        if (asks == Asks::whilePreparing)
            co_return co_await question.ask();
        co_return mayTerminate;
    }
    QCoro::Task<void> prepareForUnattendedTermination() override
    {
        calls.append(QStringLiteral("prepare unattended"));
        co_return;
    }
    void cancelPendingOperations() override { calls.append(QStringLiteral("cancel")); }
    QCoro::Task<void> stop() override
    {
        calls.append(QStringLiteral("stop"));
        co_return;
    }

    QStringList calls;
    bool mayTerminate = true;
    bool userConfirms = true;
    Asks asks = Asks::never;
    Question question;
    PlatformAsync::SharedResult<void> startup;
};

struct Fixture
{
    explicit Fixture(bool startupDone = true)
    {
        if (startupDone)
            host.startup.resolve();
        QZApplicationCoreDependencies dependencies;
        dependencies.localizationCenter = QZLocalizationCenter::shared();
        dependencies.installMenu = [this] { host.calls.append(QStringLiteral("menu")); };
        dependencies.didFinishStartup = [this] { host.calls.append(QStringLiteral("startup hook")); };
        dependencies.flushBeforeTermination = [this]() -> QCoro::Task<void> {
            host.calls.append(QStringLiteral("flush"));
            co_return;
        };
        dependencies.cleanUp = [this] { host.calls.append(QStringLiteral("clean-up")); };
        delegate = std::make_unique<QZApplicationDelegateBase>(host, std::move(dependencies), false);
        delegate->setExit([this] {
            host.calls.append(QStringLiteral("exit"));
            ++exits;
        });
        delegate->applicationDidFinishLaunching();
    }

    RecordingHost host;
    std::unique_ptr<QZApplicationDelegateBase> delegate;
    int exits = 0;
};

QStringList steps(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

const QStringList launch = steps({"menu", "bootstrap", "bootstrap finished", "startup hook"});

void applicationQuit(QZApplicationDelegateBase &)
{
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

// Only the application's own quit, which the user asked for, is put to the user first; a signal has nobody to ask.
TEST(ApplicationDelegateBaseTest, EveryKindOfQuitRequestTakesTheSameRoadInOrder)
{
    const struct
    {
        const char *name;
        std::function<void(QZApplicationDelegateBase &)> request;
        QStringList first;
    } cases[] = {
        {"direct request", [](QZApplicationDelegateBase &delegate) { delegate.requestTermination(); },
         steps({"prepare"})},
        {"application quit", applicationQuit, steps({"confirm", "prepare"})},
        {"SIGTERM", [](QZApplicationDelegateBase &) { std::raise(SIGTERM); }, steps({"prepare unattended"})},
        {"SIGINT", [](QZApplicationDelegateBase &) { std::raise(SIGINT); }, steps({"prepare unattended"})},
        {"SIGHUP", [](QZApplicationDelegateBase &) { std::raise(SIGHUP); }, steps({"prepare unattended"})},
    };
    for (const auto &c : cases) {
        Fixture fixture;
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.host.calls.size() == launch.size(); })) << c.name;
        c.request(*fixture.delegate);
        c.request(*fixture.delegate);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.exits > 0; })) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(fixture.host.calls, launch + c.first + steps({"cancel", "stop", "flush", "clean-up", "exit"}))
            << c.name;
        EXPECT_EQ(fixture.exits, 1) << c.name;
    }
}

TEST(ApplicationDelegateBaseTest, AQuitHeldByTheHostLeavesTheApplicationRunningAndMayBeAskedAgain)
{
    Fixture fixture;
    fixture.host.mayTerminate = false;
    fixture.delegate->requestTermination();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !fixture.delegate->isTerminating(); }));
    EXPECT_EQ(fixture.host.calls, launch + steps({"prepare"}));

    fixture.host.mayTerminate = true;
    fixture.delegate->requestTermination();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.exits == 1; }));
    EXPECT_EQ(fixture.host.calls,
              launch + steps({"prepare", "prepare", "cancel", "stop", "flush", "clean-up", "exit"}));
}

// The user taking their quit back (rather than lose unsent text) ends it before the host prepares anything.
TEST(ApplicationDelegateBaseTest, AQuitTheUserTakesBackLeavesTheApplicationAsItWas)
{
    Fixture fixture;
    fixture.host.userConfirms = false;
    applicationQuit(*fixture.delegate);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !fixture.delegate->isTerminating(); }));
    EXPECT_EQ(fixture.host.calls, launch + steps({"confirm"}));

    std::raise(SIGTERM);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.exits == 1; }));
    EXPECT_EQ(fixture.host.calls,
              launch + steps({"confirm", "prepare unattended", "cancel", "stop", "flush", "clean-up", "exit"}));
}

// A signal has nobody to answer a held quit: what the host could not put back is its to log, and the process ends.
TEST(ApplicationDelegateBaseTest, ASignalEndsTheProcessEvenWhenTheHostHoldsTheQuit)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        Fixture fixture;
        fixture.host.mayTerminate = false;
        std::raise(signal);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.exits == 1; })) << signal;
        EXPECT_EQ(fixture.host.calls,
                  launch + steps({"prepare unattended", "cancel", "stop", "flush", "clean-up", "exit"}))
            << signal;
    }
}

// A signal has nobody to answer an open question either: the question ends unanswered, the user's quit that waited on
// it goes on as the signal's, which tries once what the user's road did not finish, and the process ends.
TEST(ApplicationDelegateBaseTest, ASignalEndsTheProcessWhileAQuestionIsOpen)
{
    const struct
    {
        const char *name;
        Asks asks;
        bool userQuits;
        QStringList road;
    } cases[] = {
        {"the user's quit asks first", Asks::beforeTheQuit, true, steps({"confirm", "prepare unattended"})},
        {"the user's quit asks while it prepares", Asks::whilePreparing, true,
         steps({"confirm", "prepare", "prepare unattended"})},
        {"a question of the application's own", Asks::never, false, steps({"prepare unattended"})},
    };
    for (const auto &c : cases) {
        Fixture fixture;
        fixture.host.asks = c.asks;
        QPointer<QDialog> own;
        if (c.userQuits) {
            applicationQuit(*fixture.delegate);
        } else {
            own = new QDialog(fixture.host.question.window());
            own->open();
        }
        ASSERT_TRUE(BerthixTesting::runUntil([&] {
            return fixture.host.question.isOpen() || (own && own->isVisible());
        })) << c.name;

        std::raise(SIGTERM);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.exits == 1; })) << c.name;
        EXPECT_EQ(fixture.host.calls, launch + c.road + steps({"cancel", "stop", "flush", "clean-up", "exit"}))
            << c.name;
        EXPECT_FALSE(fixture.host.question.isOpen()) << c.name;
        EXPECT_FALSE(own && own->isVisible()) << c.name;
    }
}

// Without a signal the question is the user's: taking the quit back there keeps the application running.
TEST(ApplicationDelegateBaseTest, AQuestionTheUserAnswersNoKeepsTheApplication)
{
    for (const Asks asks : {Asks::beforeTheQuit, Asks::whilePreparing}) {
        Fixture fixture;
        fixture.host.asks = asks;
        applicationQuit(*fixture.delegate);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.host.question.isOpen(); }));
        fixture.host.question.answer(false);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return !fixture.delegate->isTerminating(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(fixture.exits, 0);
        EXPECT_FALSE(fixture.host.calls.contains(QStringLiteral("prepare unattended")));
        EXPECT_FALSE(fixture.host.calls.contains(QStringLiteral("stop")));
    }
}

TEST(ApplicationDelegateBaseTest, AQuitDuringStartupWaitsForItToEnd)
{
    Fixture fixture(false);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.host.calls.contains(QStringLiteral("bootstrap")); }));
    fixture.delegate->requestTermination();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fixture.host.calls.contains(QStringLiteral("prepare")));

    fixture.host.startup.resolve();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.exits == 1; }));
    EXPECT_EQ(fixture.host.calls.indexOf(QStringLiteral("bootstrap finished")) + 2,
              fixture.host.calls.indexOf(QStringLiteral("prepare")));
}

TEST(ApplicationDelegateBaseTest, ClosingTheLastWindowDoesNotQuitAndReopenAsksTheHost)
{
    Fixture fixture;
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(fixture.delegate->handleReopen());
    EXPECT_EQ(fixture.host.calls.back(), QStringLiteral("reopen"));
}

// A second launch that an ending application took would leave on its word, and then the application ends: the user's
// launch shows nothing. A signal counts from the moment it arrives, before the event loop has turned to it; a quit the
// host held leaves an application that shows itself again.
TEST(ApplicationDelegateBaseTest, AReopenDuringAQuitIsRefusedWithoutAskingTheHost)
{
    const struct
    {
        const char *name;
        bool hostHolds;
        std::function<void(QZApplicationDelegateBase &)> request;
        bool reopens;
    } cases[] = {
        {"the application's own quit", false,
         [](QZApplicationDelegateBase &delegate) { delegate.requestTermination(); }, false},
        {"the user's quit", false, applicationQuit, false},
        {"SIGTERM not yet brought in", false, [](QZApplicationDelegateBase &) { std::raise(SIGTERM); }, false},
        {"SIGHUP not yet brought in", false, [](QZApplicationDelegateBase &) { std::raise(SIGHUP); }, false},
        {"a quit the host held", true,
         [](QZApplicationDelegateBase &delegate) {
             delegate.requestTermination();
             BerthixTesting::runUntil([&delegate] { return !delegate.isTerminating(); });
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture;
        fixture.host.mayTerminate = !c.hostHolds;
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return fixture.host.calls.size() == launch.size(); }));
        c.request(*fixture.delegate);
        EXPECT_EQ(fixture.delegate->handleReopen(), c.reopens);
        EXPECT_EQ(fixture.host.calls.contains(QStringLiteral("reopen")), c.reopens);
        if (!c.hostHolds) {
            EXPECT_TRUE(BerthixTesting::runUntil([&] { return fixture.exits == 1; }));
        }
    }
}

} // namespace
