#pragma once

#include <BaseAnalytics/QZAnalyticsRecord.h>

#include <QLatin1String>
#include <QString>

struct BerthixStyleBatchResult;

// How one analytics operation of the application layer ended.
struct BerthixAnalyticsOutcome
{
    bool success = false;
    QString errorCode; // empty on success

    static BerthixAnalyticsOutcome succeeded() { return {true, QString()}; }
    static BerthixAnalyticsOutcome failed(QString errorCode) { return {false, std::move(errorCode)}; }

    // The reporter's form: the flag, an empty result text, the code, the always-set flag and no attributes.
    QZAnalyticsOperationOutcome toOperationOutcome() const;

    bool operator==(const BerthixAnalyticsOutcome &) const = default;
};

namespace BerthixAnalytics {

// The layer's operations; their screen and flow name are always empty.
inline constexpr QLatin1String dockRecoveryResult{"dock_recovery_result"};
inline constexpr QLatin1String profileApplyResult{"profile_apply_result"};
inline constexpr QLatin1String iconStyleApplyResult{"icon_style_apply_result"};

// The first rule that holds: cancelled after a rollback, cancelled, rolled back, failures, pending, success.
BerthixAnalyticsOutcome iconStyleApplyOutcome(const BerthixStyleBatchResult &result);

} // namespace BerthixAnalytics
