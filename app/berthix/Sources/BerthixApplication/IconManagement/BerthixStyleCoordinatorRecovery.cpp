/*
 * Covers two jobs outside the batches: putting back the configuration that a left-over transaction
 * file recorded, and giving the active style to applications that have no icon of any kind.
 * Recovery changes only the configuration, and it removes the file only after the save returns.
 * The fill picks its candidates first and only then takes the batch lock. Its renders run ahead
 * through RunAhead, and each prepared icon is applied in index order. A failing application is
 * counted and skipped, and nothing already changed is taken back.
 */
#include "BerthixStyleCoordinator.h"

#include <QFileInfo>

#include <exception>
#include <variant>

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>

#include "RunAhead.h"
#include "StyleBatchSupport.h"

using namespace BerthixApplication::StyleBatch;
using BerthixApplication::RunAhead;

QCoro::Task<bool> BerthixStyleCoordinator::recoverInterruptedTransaction()
{
    // The strong reference keeps the coordinator alive across every suspension below.
    const auto self = shared_from_this();
    // No record means no batch was cut short, so the call returns false and changes nothing.
    const std::optional<BerthixIconBatchTransactionRecord> record = m_transactionStore->load();
    if (!record)
        co_return false;
    m_configStore->restoreGlobalIconConfig(record->previousConfig);
    // A failed save leaves the file, so the next start tries again.
    QCoro::Task<void> saving = m_configStore->persistNow();
    co_await std::move(saving);
    // persistNow throwing skips this line, so the file is removed only after a successful save.
    m_transactionStore->clear();
    // Any restore-all undo offer is dropped, because the configuration it would undo has just been
    // replaced.
    m_resetUndoJournal.reset();
    co_return true;
}

QCoro::Task<BerthixStyleBatchResult> BerthixStyleCoordinator::applyActiveStyleToMissingIcons(QList<BerthixDockApp> apps)
{
    const auto self = shared_from_this();
    const std::optional<QString> activeStyle = m_configStore->globalStyle();
    // A stored style name that maps to no style ID is handled like having no style at all.
    const std::optional<BerthixIconStyleID> style =
        activeStyle ? berthixIconStyleIDFromRaw(*activeStyle) : std::optional<BerthixIconStyleID>();
    if (!style)
        co_return result(status("style_batch.no_active_style"));

    const BerthixGlobalIconConfig config = m_configStore->globalIconConfig();
    QList<BerthixDockApp> candidates;
    // Duplicates collapse to the first application per bundle. Any entry in the custom, manual or
    // excluded sets rules an application out, and so does a bundle missing on disk.
    for (const BerthixDockApp &app : uniqueAppsByBundleID(apps)) {
        const QString &id = app.bundleID();
        if (!config.customIcons.contains(id) && !config.manualCustomIcons.contains(id)
            && !config.styleExcludedBundleIDs.contains(id) && QFileInfo::exists(app.path()))
            candidates.append(app);
    }
    // Returning here, before the lock, means an empty fill never waits for a running batch.
    if (candidates.isEmpty())
        co_return result(status("style_batch.no_missing_icons"));

    // A running batch ends first: the fill must not change icons between its steps.
    QCoro::Task<PlatformAsync::AsyncLock::Guard> locking = lockBatch();
    const PlatformAsync::AsyncLock::Guard batch = co_await std::move(locking);
    // The token is taken only after the lock is held, so it belongs to this fill.
    const std::stop_token token = batchToken();
    RunAhead<std::optional<BerthixPreparedIcon>> renders(candidates.size(), BerthixApplication::defaultLookAhead(),
                                                         renderer(*style, candidates));
    BerthixStyleBatchResult filled = result(BerthixStatus::none());
    for (qsizetype index = 0; index < candidates.size(); ++index) {
        const BerthixDockApp &app = candidates.at(index);
        QCoro::Task<std::optional<BerthixPreparedIcon>> rendering = renders.take(index, token);
        const std::optional<BerthixPreparedIcon> icon = co_await std::move(rendering);
        // A render that gives nothing is counted as a failure and the loop moves on.
        if (!icon) {
            ++filled.failedCount;
            continue;
        }
        // A failed change is already taken back, in the configuration and on the bundle.
        QCoro::Task<BerthixIconApplyResult> applying = m_iconCoordinator->applyPreparedIcon(*icon, app, false, token);
        const BerthixIconApplyResult outcome = co_await std::move(applying);
        if (outcome.isFailed()) {
            ++filled.failedCount;
            continue;
        }
        // A queued icon keeps its configuration entry: the pending retry puts it on later.
        if (std::holds_alternative<BerthixIconApplyResult::Pending>(outcome.value())) {
            ++filled.failedCount;
            continue;
        }
        // Only direct results get a stale check; other successful kinds are only counted.
        if (std::holds_alternative<BerthixIconApplyResult::Direct>(outcome.value()))
            filled.staleChecks.append({app, icon->iconPath});
        filled.changedBundleIDs.insert(app.bundleID());
        ++filled.changedCount;
        filled.shouldRestartDock = true;
    }
    if (filled.changedCount > 0) {
        // The runtime's own debounced save follows every change, so a failure here loses nothing for long.
        try {
            QCoro::Task<void> saving = m_configStore->persistNow();
            co_await std::move(saving);
        } catch (const std::exception &) {
        }
        BerthixIconResolver::invalidate();
    }
    // The status reports only changed applications. For example, with three candidates and one
    // failed render, it says two and failedCount is one.
    filled.status = status("style_batch.filled_missing_icons", {QString::number(filled.changedCount)});
    co_return filled;
}
