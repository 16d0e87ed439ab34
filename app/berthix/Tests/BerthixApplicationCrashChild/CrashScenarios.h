#pragma once

// The scenarios a crash test runs in a child process over a started coordinator, each held at its kill point,
// printing "ready", for the test to kill it there. Every scenario but "recover" says "started" before its step and
// waits for a line from the test, which arranges its kill point (or fills the state folder's disk) meanwhile. A step
// that fails says "failed: " and the error the user was shown, and the child holds there.
//   icon <icon file>   applies the reversed profile to the Dock, then the icon file to the profile's first
//                      application;
//   alias <icon file>  applies the icon file to the profile's first system application, which takes an alias bundle;
//   batch [n]          applies a style to the profile's applications and stops after the n-th one (the second when
//                      not given);
//   restore-all [n]    styles the profile's applications, then, as its step, restores every system icon, stopping
//                      after the n-th application or, without n, once the restore has ended;
//   undo [n]           does what "restore-all" does to its end, then, as its step, undoes it, stopping as
//                      "restore-all" does;
//   profile            applies the reversed profile to the Dock;
//   layout             saves the active profile's layout reversed, without applying it;
//   rename, delete     save a new profile "Weekend" beside the active one before the step, then, as the step,
//                      rename it to "Weekend 2" or delete it, and save;
//   settings           sets the application's language to German (a write of the application's own settings);
//   quit <icon file>   does what "icon" does, then, as its step, quits;
//   recover            is the next run after a kill: says "synced" once the active profile is on the Dock, names
//                      every configured icon missing from its application and every alias bundle no configuration
//                      holds, then quits through the restore road and ends the application, saying "restored" or
//                      "not restored".

#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>

#include <QCoro/QCoroTask>

#include <QString>
#include <QStringList>

#include <memory>

class BerthixAppCoordinator;

namespace BerthixCrashScenarios {

// The sheets the coordinator raises, reduced to the last error the user was shown; where the child shows the real
// windows instead, the status line tells the error.
class ShownErrors final : public BerthixAppDialogs
{
public:
    void showError(const BerthixStatus &status) override;
    void showMessage(const QString &title, const QString &message) override;
    void dismissMessage(const QString &) override {}
    QCoro::Task<BerthixUnsavedChangesResolution> resolveUnsavedChanges() override;
    void showRestorationProgress(BerthixRestorationStage) override {}
    void showRestorationFailure(const BerthixStatus &status, std::function<void()> onRetry,
                                std::function<void()> onReturn) override;
    void dismissRestorationProgress() override {}

    QString last;
};

// Runs the scenario named first in `arguments` over the started coordinator; ends the application with status 2 when
// there is nothing to do.
QCoro::Task<void> run(std::shared_ptr<BerthixAppCoordinator> coordinator, QStringList arguments);

} // namespace BerthixCrashScenarios
