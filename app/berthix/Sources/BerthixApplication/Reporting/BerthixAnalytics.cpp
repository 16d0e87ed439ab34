/*
 * Maps a style batch result to an analytics outcome with a fixed error code.
 */
#include "BerthixAnalytics.h"

#include <BerthixDomain/IconBatchState.h>

QZAnalyticsOperationOutcome BerthixAnalyticsOutcome::toOperationOutcome() const
{
    return {success, QString(), errorCode, true, {}};
}

namespace BerthixAnalytics {

BerthixAnalyticsOutcome iconStyleApplyOutcome(const BerthixStyleBatchResult &result)
{
    // Checked in this order, so a rollback reports "rolled_back" even when the batch was also
    // cancelled, failures outrank pending items, and only a result with none of these succeeds.
    if (result.rolledBack)
        return BerthixAnalyticsOutcome::failed(QStringLiteral("rolled_back"));
    if (result.wasCancelled)
        return BerthixAnalyticsOutcome::failed(QStringLiteral("cancelled"));
    if (result.failedCount > 0)
        return BerthixAnalyticsOutcome::failed(QStringLiteral("batch_failed"));
    if (result.pendingCount > 0)
        return BerthixAnalyticsOutcome::failed(QStringLiteral("pending"));
    return BerthixAnalyticsOutcome::succeeded();
}

} // namespace BerthixAnalytics
