#pragma once

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>

#include <QApplication>
#include <QString>

#include <memory>

class QZCrashCaptureRuntime;

// What the program does before it builds its delegate, in the order it must happen: the heap's arenas limited before
// any thread allocates; what is recorded held until the host's log exists, since the look read below may find the
// settings damaged and set them aside; the state folder and its diagnostics folders made, or narrowed to the umask's
// permissions where an earlier start left them open to everyone; crash capture, so that a crash anywhere after it
// leaves a report; then the application object with the product's name, version, desktop entry and look; then the join
// of the work lanes, which, declared last, goes first at the end, after everything built after it and before the
// application. Held by main, and by every program that must start exactly as it does.
class BerthixProgramStart
{
public:
    BerthixProgramStart(int &argc, char **argv, const QString &version);
    BerthixProgramStart(const BerthixProgramStart &) = delete;
    BerthixProgramStart &operator=(const BerthixProgramStart &) = delete;

    const std::shared_ptr<QZCrashCaptureRuntime> &crashRuntime() const { return m_crashRuntime; }
    QApplication &application() { return m_application; }

private:
    struct HeapArenaLimit
    {
        HeapArenaLimit();
    };
    struct DiagnosticsHeldForTheLog
    {
        DiagnosticsHeldForTheLog();
    };
    struct StateFoldersMade
    {
        explicit StateFoldersMade(const QString &stateDirectory);
    };

    HeapArenaLimit m_heapArenaLimit;
    DiagnosticsHeldForTheLog m_diagnosticsHeld;
    StateFoldersMade m_stateFoldersMade;
    std::shared_ptr<QZCrashCaptureRuntime> m_crashRuntime;
    QApplication m_application;
    QZDefaultAppSchedulers::JoinAtExit m_lanesJoin;
};
