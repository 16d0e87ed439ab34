#pragma once

#include <BaseLocalization/QZLocalizationCenter.h>

#include <QCoro/QCoroTask>

#include <stop_token>

// What the delegate base hands the host when it starts it.
struct QZApplicationBootstrapContext
{
    QZLocalizationSnapshot localization;
    // Stopped when start-up is to be abandoned.
    std::stop_token stopToken;
};

// What the delegate base hands the host on a reopen request; nothing yet.
struct QZApplicationReopenContext
{
};

// The application's answers to the application object's events, called by the delegate base on the main thread.
class QZApplicationHost
{
public:
    virtual ~QZApplicationHost() = default;

    // The whole start-up; never throws.
    virtual QCoro::Task<void> bootstrap(QZApplicationBootstrapContext context) = 0;
    virtual void refreshLocalization(const QZLocalizationSnapshot &snapshot) = 0;
    virtual void applicationDidBecomeActive() = 0;
    virtual void applicationDidResignActive() = 0;
    virtual bool applicationShouldHandleReopen(const QZApplicationReopenContext &context) = 0;
    // Before a quit the user asked for in the application (its quit commands), never before a signal's or the
    // session's end, which have nobody to answer: true when the quit may go on, false when the user took it back (for
    // instance rather than lose text they have not sent).
    virtual QCoro::Task<bool> confirmUserTermination() { co_return true; }
    // True when the application may terminate now; false holds the quit.
    virtual QCoro::Task<bool> prepareForTermination() = 0;
    // Before a quit nobody can answer (a termination signal, the session's end): what must happen before the process
    // ends is tried once, without asking anything, and the process ends whatever came of it.
    virtual QCoro::Task<void> prepareForUnattendedTermination()
    {
        QCoro::Task<bool> preparing = prepareForTermination();
        co_await std::move(preparing);
    }
    virtual void cancelPendingOperations() = 0;
    virtual QCoro::Task<void> stop() = 0;
};
