#pragma once

#include <BaseApplication/QZApplicationHost.h>
#include <BaseApplication/QZTerminationSignals.h>
#include <PlatformAsync/TaskHandle.h>

#include <QObject>

#include <functional>
#include <memory>

// What the application hands the delegate base besides its host: the localization centre it listens to and five
// hooks, each called on the main thread.
struct QZApplicationCoreDependencies
{
    std::shared_ptr<QZLocalizationCenter> localizationCenter;
    // Builds the application menu; called once at launch, before start-up.
    std::function<void()> installMenu = [] {};
    // The application became active; called before the host hears of it.
    std::function<void()> didBecomeActive = [] {};
    // Called once start-up has ended, whatever its outcome.
    std::function<void()> didFinishStartup = [] {};
    // Awaited once the host has stopped, before the process ends.
    std::function<QCoro::Task<void>()> flushBeforeTermination;
    // Releases what the application keeps to the end; the last hook before the process ends.
    std::function<void()> cleanUp = [] {};
};

// Receives the application object's events and drives the host through its requirements. Every request to quit —
// the application's own (`QCoreApplication::quit`), the window system's session end, SIGTERM, SIGINT and SIGHUP —
// goes through one gate: it waits for a running start-up, asks the host, and only on its yes cancels, stops, flushes
// and cleans up before the event loop ends. Requests while the gate runs join it; an unattended one rejects every
// open modal dialog, so that a quit waiting on the user's answer goes on without it. Main thread only; one per
// process.
class QZApplicationDelegateBase : public QObject
{
public:
    QZApplicationDelegateBase(QZApplicationHost &host, QZApplicationCoreDependencies coreDependencies,
                              bool terminatesAfterLastWindowClosed);
    ~QZApplicationDelegateBase() override;

    // The event loop runs: installs the menu and the termination signals, starts the host and follows activation
    // and language changes from now on.
    void applicationDidFinishLaunching();
    // A request to show the application again (a second launch, the status item); answers the host's answer. Once a
    // quit has begun — a termination signal that the event loop has not yet brought in counts — it answers false
    // without asking the host: an application that is ending shows nothing, and a second launch must not leave on
    // its word.
    bool handleReopen();
    // A quit nobody can answer (a termination signal, the session's end): every open modal dialog is rejected, the
    // host tries once what must happen before the process ends, and the process ends whatever came of it.
    void requestUnattendedTermination();
    // A quit without a user to ask, which the host may still hold by refusing it (the host's own).
    void requestTermination();

    bool isTerminating() const { return m_termination.has_value(); }
    // A quit the user asked for waits on the host's question, which may still take it back; a termination signal or
    // the session's end ends the wait.
    bool isAskingBeforeTermination() const { return m_askingBeforeTermination; }
    // Replaces what ends the process once the host has let it go (the event loop's exit by default); for tests.
    void setExit(std::function<void()> exit) { m_exit = std::move(exit); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startTermination(bool userAsked);
    QCoro::Task<void> terminate(std::stop_token token, bool userAsked);
    void applicationStateChanged(Qt::ApplicationState state);

    QZApplicationHost &m_host;
    QZApplicationCoreDependencies m_dependencies;
    std::unique_ptr<QZLocalizationObservation> m_localization;
    std::unique_ptr<QZTerminationSignals> m_signals;
    std::optional<PlatformAsync::TaskHandle<void>> m_startup;
    std::optional<PlatformAsync::TaskHandle<void>> m_termination;
    std::function<void()> m_exit;
    bool m_wasActive = false;
    bool m_unattended = false;
    bool m_askingBeforeTermination = false;
};
