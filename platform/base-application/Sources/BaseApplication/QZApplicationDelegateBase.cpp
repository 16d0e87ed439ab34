#include "QZApplicationDelegateBase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSessionManager>

#include <stdexcept>

namespace {

// Work cancelled during termination ends on later turns of the loop (a cancelled wait resumes through a posted
// call, which may post the next); the loop keeps turning this many times before it ends, so that it ends idle.
constexpr int windDownTurns = 16;

void exitAfterTurns(int turns)
{
    if (turns == 0) {
        QCoreApplication::exit(0);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [turns] { exitAfterTurns(turns - 1); }, Qt::QueuedConnection);
}

} // namespace

QZApplicationDelegateBase::QZApplicationDelegateBase(QZApplicationHost &host,
                                                     QZApplicationCoreDependencies coreDependencies,
                                                     bool terminatesAfterLastWindowClosed)
    : m_host(host)
    , m_dependencies(std::move(coreDependencies))
    , m_exit([] { exitAfterTurns(windDownTurns); })
{
    if (!m_dependencies.localizationCenter)
        throw std::invalid_argument("QZApplicationDelegateBase: a localization centre is required");
    QApplication::setQuitOnLastWindowClosed(terminatesAfterLastWindowClosed);
}

QZApplicationDelegateBase::~QZApplicationDelegateBase()
{
    if (m_startup)
        m_startup->cancel();
    if (m_termination)
        m_termination->cancel();
}

void QZApplicationDelegateBase::applicationDidFinishLaunching()
{
    if (m_startup)
        throw std::logic_error("QZApplicationDelegateBase: launched twice");
    m_dependencies.installMenu();
    m_signals = std::make_unique<QZTerminationSignals>([this](int) { requestUnattendedTermination(); });
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { requestUnattendedTermination(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &QZApplicationDelegateBase::applicationStateChanged);
    m_localization = m_dependencies.localizationCenter->observe(
        false, [this](const QZLocalizationSnapshot &snapshot) { m_host.refreshLocalization(snapshot); });

    QPointer<QZApplicationDelegateBase> self(this);
    QZApplicationBootstrapContext context{m_dependencies.localizationCenter->snapshot(), {}};
    m_startup = PlatformAsync::spawn([self, context](std::stop_token token) mutable -> QCoro::Task<void> {
        if (!self)
            co_return;
        context.stopToken = token;
        QZApplicationHost &host = self->m_host;
        co_await host.bootstrap(std::move(context));
        if (self)
            self->m_dependencies.didFinishStartup();
    });
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        applicationStateChanged(Qt::ApplicationActive);
}

bool QZApplicationDelegateBase::handleReopen()
{
    return m_host.applicationShouldHandleReopen(QZApplicationReopenContext{});
}

void QZApplicationDelegateBase::requestUnattendedTermination()
{
    m_unattended = true;
    requestTermination();
}

void QZApplicationDelegateBase::requestTermination()
{
    startTermination(false);
}

void QZApplicationDelegateBase::startTermination(bool userAsked)
{
    if (m_termination)
        return;
    QPointer<QZApplicationDelegateBase> self(this);
    m_termination = PlatformAsync::spawn([self, userAsked](std::stop_token token) -> QCoro::Task<void> {
        if (self)
            co_await self->terminate(std::move(token), userAsked);
    });
}

QCoro::Task<void> QZApplicationDelegateBase::terminate(std::stop_token token, bool userAsked)
{
    QPointer<QZApplicationDelegateBase> self(this);
    if (m_startup) {
        // Start-up reports its own failures; the gate only waits for it to end.
        try {
            co_await m_startup->value(token);
        } catch (...) {
        }
    }
    if (!self || token.stop_requested())
        co_return;
    if (userAsked) {
        const bool goesOn = co_await m_host.confirmUserTermination();
        if (!self || token.stop_requested())
            co_return;
        if (!goesOn) {
            m_termination.reset();
            co_return;
        }
    }
    bool mayTerminate = true;
    if (m_unattended) {
        QCoro::Task<void> preparing = m_host.prepareForUnattendedTermination();
        co_await std::move(preparing);
    } else {
        QCoro::Task<bool> preparing = m_host.prepareForTermination();
        mayTerminate = co_await std::move(preparing);
    }
    if (!self || token.stop_requested())
        co_return;
    // A signal that came while the user's own quit ran has nobody to answer a refusal either.
    if (!mayTerminate && !m_unattended) {
        m_termination.reset();
        co_return;
    }
    m_host.cancelPendingOperations();
    co_await m_host.stop();
    if (!self)
        co_return;
    if (m_dependencies.flushBeforeTermination)
        co_await m_dependencies.flushBeforeTermination();
    if (!self)
        co_return;
    m_dependencies.cleanUp();
    m_exit();
}

bool QZApplicationDelegateBase::eventFilter(QObject *watched, QEvent *event)
{
    // Every quit command of the application ends in the application object's quit.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        startTermination(true);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void QZApplicationDelegateBase::applicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (active == m_wasActive)
        return;
    m_wasActive = active;
    if (active) {
        m_dependencies.didBecomeActive();
        m_host.applicationDidBecomeActive();
    } else {
        m_host.applicationDidResignActive();
    }
}
