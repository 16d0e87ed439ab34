#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

#include <CoreUI/PageStack/Page.h>
#include <CoreUI/WindowStack/WindowStackController.h>
#include <CoreUI/WindowStack/WindowSystem.h>

#include <PlatformAsync/Continuation.h>

#include <QCoro/QCoroTask>

#include <deque>
#include <memory>
#include <ostream>

namespace CoreUITesting {

// Expected logs written as plain literals.
inline QStringList lines(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// Lets queued work run: spawned tasks start on the next turn and awaited answers resume on a later one.
inline void turns(int count = 8)
{
    for (int i = 0; i < count; ++i)
        QCoreApplication::processEvents();
}

// Qt's windows, with every operation written down by window name, since offscreen the order in which windows come
// forward and take the keyboard cannot be seen.
class RecordingWindowSystem final : public CorvaneCoreUI::QtWindowSystem
{
public:
    QStringList log;

    void orderFront(QWidget *window) override { record(u"front", window), QtWindowSystem::orderFront(window); }
    void orderOut(QWidget *window) override { record(u"out", window), QtWindowSystem::orderOut(window); }
    void makeKeyAndOrderFront(QWidget *window) override
    {
        record(u"key", window), QtWindowSystem::makeKeyAndOrderFront(window);
    }
    void minimize(QWidget *window) override { record(u"minimize", window), QtWindowSystem::minimize(window); }
    void restore(QWidget *window) override { record(u"restore", window), QtWindowSystem::restore(window); }
    void enterFullScreen(QWidget *window) override
    {
        record(u"full screen", window);
        if (!refusesFullScreen)
            QtWindowSystem::enterFullScreen(window);
    }

    // A window manager that never lets a window go full screen.
    bool refusesFullScreen = false;

    QStringList take() { return std::exchange(log, {}); }

private:
    void record(QStringView what, const QWidget *window) { log.append(what + u' ' + window->objectName()); }
};

inline QString reasonName(QZPageLeaveReason reason)
{
    switch (reason) {
    case QZPageLeaveReason::backButton:
        return QStringLiteral("backButton");
    case QZPageLeaveReason::closeButton:
        return QStringLiteral("closeButton");
    case QZPageLeaveReason::navigationSelection:
        return QStringLiteral("navigationSelection");
    case QZPageLeaveReason::returnHome:
        return QStringLiteral("returnHome");
    case QZPageLeaveReason::replaceTop:
        return QStringLiteral("replaceTop");
    case QZPageLeaveReason::programmatic:
        return QStringLiteral("programmatic");
    case QZPageLeaveReason::rootDismiss:
        return QStringLiteral("rootDismiss");
    }
    return {};
}

inline QString reasonName(QZWindowStackDismissReason reason)
{
    switch (reason) {
    case QZWindowStackDismissReason::closeButton:
        return QStringLiteral("closeButton");
    case QZWindowStackDismissReason::returnToParent:
        return QStringLiteral("returnToParent");
    case QZWindowStackDismissReason::branchReplacement:
        return QStringLiteral("branchReplacement");
    case QZWindowStackDismissReason::programmatic:
        return QStringLiteral("programmatic");
    }
    return {};
}

// Leave guards the test answers: each question is written into the shared log ("B asked branchReplacement") and
// waits until the test answers it, first asked first answered; a guard made with a fixed answer answers at once.
class GuardDesk
{
public:
    explicit GuardDesk(QStringList &log)
        : m_log(log)
    {
    }
    ~GuardDesk()
    {
        // Questions still open end as refusals, so no task is left suspended.
        while (!m_open.empty())
            answer(false);
    }

    template<typename Reason>
    std::function<QCoro::Task<bool>(Reason)> guard(const QString &name, std::optional<bool> fixed = std::nullopt)
    {
        return [this, name, fixed](Reason reason) {
            m_log.append(name + u" asked " + reasonName(reason));
            return PlatformAsync::withContinuation(name, false,
                                                   [this, fixed](PlatformAsync::Continuation<bool> answer) {
                                                       if (fixed)
                                                           answer.resume(bool(*fixed));
                                                       else
                                                           m_open.push_back(std::move(answer));
                                                   });
        };
    }
    QZWindowStackController::LeaveGuard nodeGuard(const QString &name, std::optional<bool> fixed = std::nullopt)
    {
        auto asked = guard<QZWindowStackDismissReason>(name, fixed);
        return [asked](QZWindowStackDismissReason reason, std::stop_token) { return asked(reason); };
    }

    std::size_t openQuestions() const { return m_open.size(); }
    void answer(bool agreed)
    {
        const PlatformAsync::Continuation<bool> first = m_open.front();
        m_open.pop_front();
        first.resume(bool(agreed));
    }

private:
    QStringList &m_log;
    std::deque<PlatformAsync::Continuation<bool>> m_open;
};

} // namespace CoreUITesting

// Logs read as text in failure messages.
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
