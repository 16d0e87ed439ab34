#include "QZApplicationDelegateBase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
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

// Nobody is left to answer a question: every modal dialog still open is rejected, and whoever awaits one hears that it
// ended unanswered instead of holding the quit.
void rejectOpenModalDialogs()
{
    QList<QPointer<QDialog>> open;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible() && dialog->isModal())
            open.append(dialog);
    }
    // A rejected dialog's caller may close or delete the others.
    for (const QPointer<QDialog> &dialog : std::as_const(open)) {
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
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
    if (m_signals)
        m_signals->deliverPending();
    if (isTerminating())
        return false;
    return m_host.applicationShouldHandleReopen(QZApplicationReopenContext{});
}

void QZApplicationDelegateBase::requestUnattendedTermination()
{
    m_unattended = true;
    m_askingBeforeTermination = false;
    // A quit already running may be waiting on the user's answer; it goes on unattended once the question ends.
    rejectOpenModalDialogs();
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
    // A signal that came meanwhile has answered for the user: nobody is asked any more.
    if (userAsked && !m_unattended) {
        m_askingBeforeTermination = true;
        const bool goesOn = co_await m_host.confirmUserTermination();
        if (!self || token.stop_requested())
            co_return;
        m_askingBeforeTermination = false;
        if (!goesOn && !m_unattended) {
            m_termination.reset();
            co_return;
        }
    }
    bool prepared = false;
    if (!m_unattended) {
        QCoro::Task<bool> preparing = m_host.prepareForTermination();
        prepared = co_await std::move(preparing);
        if (!self || token.stop_requested())
            co_return;
        if (!prepared && !m_unattended) {
            m_termination.reset();
            co_return;
        }
    }
    // A signal that came while the user's own quit asked or failed has nobody to answer a refusal either: the
    // unattended road tries once what the user's road did not finish.
    if (!prepared) {
        QCoro::Task<void> preparing = m_host.prepareForUnattendedTermination();
        co_await std::move(preparing);
        if (!self || token.stop_requested())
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
