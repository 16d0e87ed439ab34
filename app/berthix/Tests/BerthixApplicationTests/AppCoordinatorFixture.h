#pragma once

#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPaths/HostPaths.h>
#include <HostRoots/HostRootGenerator.h>
#include <PlatformAsync/Continuation.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "RuntimeFixture.h"
#include <TestSupport/ScopedHostRoot.h>

namespace BerthixApplicationTesting {

// The sheets as a log of what was shown.
class RecordingDialogs final : public BerthixAppDialogs
{
public:
    void showError(const BerthixStatus &status) override { errors.append(status); }
    void showMessage(const QString &title, const QString &message) override { messages.append({title, message}); }
    void dismissMessage(const QString &title) override { dismissedMessages.append(title); }
    QCoro::Task<BerthixUnsavedChangesResolution> resolveUnsavedChanges() override
    {
        ++unsavedChangesQuestions;
        if (!answersLater)
            co_return unsavedChangesAnswer;
        QCoro::Task<BerthixUnsavedChangesResolution> answering =
            PlatformAsync::withContinuation<BerthixUnsavedChangesResolution>(
                QStringLiteral("unsaved changes question"), BerthixUnsavedChangesResolution::returnToEditing,
                [this](PlatformAsync::Continuation<BerthixUnsavedChangesResolution> continuation) {
                    pendingQuestion = std::move(continuation);
                });
        co_return co_await std::move(answering);
    }
    void showRestorationProgress(BerthixRestorationStage stage) override;
    void showRestorationFailure(const BerthixStatus &status, std::function<void()> onRetry,
                                std::function<void()> onReturn) override;
    void dismissRestorationProgress() override { restoration.append(QStringLiteral("dismissed")); }

    QList<BerthixStatus> errors;
    QList<QStringList> messages;
    QStringList dismissedMessages;
    BerthixUnsavedChangesResolution unsavedChangesAnswer = BerthixUnsavedChangesResolution::returnToEditing;
    // Set, the question stays open as a sheet does until the test answers it through `pendingQuestion`.
    bool answersLater = false;
    std::optional<PlatformAsync::Continuation<BerthixUnsavedChangesResolution>> pendingQuestion;
    int unsavedChangesQuestions = 0;
    // The restoration window's stages and its end, "dismissed" or "failed".
    QStringList restoration;
    std::optional<BerthixStatus> restorationFailure;
    std::function<void()> retry;
    std::function<void()> returnToApplication;
};

// The coordinator over the real adapters of a generated host root with the stand-in Dock, its state in the test's
// own folder and its time on a manual clock. Only the dialogs are fakes.
class AppCoordinatorTest : public RuntimeTest
{
protected:
    AppCoordinatorTest();
    void TearDown() override;

    // A bundle in the root's Applications folder, as a Dock tile of the layout.
    BerthixDockLayoutItem application(const QString &name, const QString &bundleID) const;
    // The same in the system's Applications folder, whose bundles are never written: icons go through aliases.
    BerthixDockLayoutItem systemApplication(const QString &name, const QString &bundleID) const;
    // Mail and Notes as `mail` and `notes`.
    void installMailAndNotes();
    // A picture file of one colour in the test's folder.
    QString iconFile(const QString &name, const QColor &colour) const;
    // The Dock's own preferences pin the given tiles (separators by their type), in order.
    void writeDock(const QList<BerthixDockLayoutItem> &tiles) const;
    std::shared_ptr<BerthixAppCoordinator> makeCoordinator();
    // How often the Dock was restarted since the root was made.
    int dockRestarts() const;
    // How often the Dock's preferences were read (exported) since the root was made.
    int dockReadings() const;
    QList<BerthixDockLayoutItem> pinnedDock() const;
    void injectFault(const QString &scope, const QString &aspect, const QByteArray &content = {}) const;
    QStringList eventNames(const QString &category) const;

    // First, so that nothing below ever sees another root.
    const BerthixTesting::ScopedHostRoot scopedRoot{temp.filePath(QStringLiteral("root"))};
    const HostPaths host = HostPaths::processDefault();
    const HostRoots::HostRootGenerator generator{host};
    const std::shared_ptr<QZRecordingDiagnosticSink> events = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink eventScope{events};
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    // What the coordinator made next reports its analytics to.
    QZAnalyticsReporter analyticsReporter = QZAnalyticsReporter::disabled();
    std::shared_ptr<BerthixRuntime> runtime;
    std::shared_ptr<BerthixAppCoordinator> coordinator;
    // The running-application monitor the coordinator made last listens to.
    std::shared_ptr<BerthixWorkspaceMonitor> monitor;
    BerthixDockLayoutItem mail;
    BerthixDockLayoutItem notes;
    int terminationRequests = 0;
    // Changes the live adapters before the next coordinator is made of them.
    std::function<void(BerthixAppAdapters &)> adaptAdapters;
};

// Mail and Notes pinned in that order, and a coordinator over them.
class PinnedMailAndNotesTest : public AppCoordinatorTest
{
protected:
    void SetUp() override;
};

// The same, started, with a profile of its own (Notes, then Mail) written over the user's Dock.
class OwnProfileOverMailAndNotesTest : public PinnedMailAndNotesTest
{
protected:
    void SetUp() override;
};

} // namespace BerthixApplicationTesting
