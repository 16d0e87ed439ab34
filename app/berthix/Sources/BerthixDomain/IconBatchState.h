#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>
#include <variant>

#include <BaseTime/QZDate.h>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/GlobalIconConfig.h>
#include <BerthixDomain/Status.h>

// Progress and outcome of the icon batches (applying a style to many applications, restoring every application's
// own icon, undoing such a restore), and two small records of the icon coordination that runs them.

// Where the running batch stands, as the icon style page shows it. A batch leaves `idle` for `processing` (then
// `cancelling` after a cancel request, `rollingBack` while its changes are undone) and ends `completed` or `failed`.
class BerthixIconBatchState
{
public:
    struct Processing
    {
        qint64 current;
        qint64 total;
        // Display name of the application being worked on.
        QString appName;
        bool operator==(const Processing &other) const;
    };
    struct RollingBack
    {
        qint64 current;
        qint64 total;
        bool operator==(const RollingBack &) const = default;
    };
    struct Completed
    {
        qint64 succeeded;
        qint64 failed;
        bool operator==(const Completed &) const = default;
    };
    // The batch as a whole did not run or failed.
    struct Failed
    {
        BerthixStatus status;
        bool operator==(const Failed &) const = default;
    };
    struct Idle
    {
        bool operator==(const Idle &) const = default;
    };
    struct Cancelling
    {
        bool operator==(const Cancelling &) const = default;
    };
    using Case = std::variant<Processing, RollingBack, Completed, Failed, Idle, Cancelling>;

    static BerthixIconBatchState processing(qint64 current, qint64 total, QString appName);
    static BerthixIconBatchState rollingBack(qint64 current, qint64 total);
    static BerthixIconBatchState completed(qint64 succeeded, qint64 failed);
    static BerthixIconBatchState failed(BerthixStatus status);
    static BerthixIconBatchState idle();
    static BerthixIconBatchState cancelling();

    const Case &value() const { return m_value; }

    bool operator==(const BerthixIconBatchState &) const = default;

private:
    explicit BerthixIconBatchState(Case value);

    Case m_value;
};

// The outcome for one application of a batch.
class BerthixIconBatchItemOutcome
{
public:
    struct Failed
    {
        BerthixStatus status;
        bool operator==(const Failed &) const = default;
    };
    struct Succeeded
    {
        bool operator==(const Succeeded &) const = default;
    };
    using Case = std::variant<Failed, Succeeded>;

    static BerthixIconBatchItemOutcome failed(BerthixStatus status);
    static BerthixIconBatchItemOutcome succeeded();

    const Case &value() const { return m_value; }

    bool operator==(const BerthixIconBatchItemOutcome &) const = default;

private:
    explicit BerthixIconBatchItemOutcome(Case value);

    Case m_value;
};

// What a running batch reports to the coordinator of the icon style page, which folds it into the page's state.
class BerthixIconBatchEvent
{
public:
    struct StateChanged
    {
        BerthixIconBatchState state;
        bool operator==(const StateChanged &) const = default;
    };
    struct ItemFinished
    {
        QString bundleID;
        BerthixIconBatchItemOutcome outcome;
        bool operator==(const ItemFinished &other) const;
    };
    using Case = std::variant<StateChanged, ItemFinished>;

    static BerthixIconBatchEvent stateChanged(BerthixIconBatchState state);
    static BerthixIconBatchEvent itemFinished(QString bundleID, BerthixIconBatchItemOutcome outcome);

    const Case &value() const { return m_value; }

    bool operator==(const BerthixIconBatchEvent &) const = default;

private:
    explicit BerthixIconBatchEvent(Case value);

    Case m_value;
};

// The summary every batch operation returns. A result with no changed application and no Dock restart changed
// nothing: only its status is shown.
struct BerthixStyleBatchResult
{
    qint64 changedCount;
    // Also 1 for some batches that stopped before changing any application (an undo no longer offered).
    qint64 failedCount;
    qint64 pendingCount;
    bool shouldRestartDock;
    // Applications to check again, with an icon path, once they have quit.
    QList<std::pair<BerthixDockApp, QString>> staleChecks;
    // What the application coordinator drops from its icon caches.
    BerthixDomain::TextSet changedBundleIDs;
    // A "style_batch." message for the status line and the page's banner.
    BerthixStatus status;
    bool keepDialogOpen;
    bool wasCancelled;
    bool rolledBack;
};

// What undoing a restore of every application's own icon needs, until it expires.
struct BerthixIconResetUndoJournal
{
    // As it was before the restore.
    BerthixGlobalIconConfig globalIcons;
    BerthixDomain::TextMap<BerthixDockApp> appsByBundleID;
    QStringList affectedBundleIDs;
    QZDate expiresAt;

    // Strictly before `expiresAt`.
    bool isValid(QZDate at) const { return at < expiresAt; }
};

// Applications whose icon must be checked again once they have quit.
struct BerthixDeferredIconRefreshState
{
    BerthixDomain::TextSet bundleIDs;

    void registerBundleID(const QString &bundleID) { bundleIDs.insert(bundleID); }
    // The registered applications that are no longer running, which stop being registered.
    BerthixDomain::TextSet consumeAppsThatExited(const BerthixDomain::TextSet &runningBundleIDs);

    bool operator==(const BerthixDeferredIconRefreshState &) const = default;
};
