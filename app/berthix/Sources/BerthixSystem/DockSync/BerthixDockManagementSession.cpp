/*
 * Converts management phases to and from their stored raw names through one five-row table, and
 * defines the session record's constructor, which only moves its arguments into the fields.
 */
#include "BerthixDockManagementSession.h"

#include <array>
#include <utility>

namespace {

struct PhaseName
{
    BerthixDockManagementPhase phase;
    const char *raw;
};

// A phase with no row here makes toRaw return an empty string, which the reverse lookup then
// refuses.
constexpr std::array<PhaseName, 5> phaseNames = {{
    {BerthixDockManagementPhase::prepared, "prepared"},
    {BerthixDockManagementPhase::applying, "applying"},
    {BerthixDockManagementPhase::active, "active"},
    {BerthixDockManagementPhase::restoring, "restoring"},
    {BerthixDockManagementPhase::restored, "restored"},
}};

} // namespace

QString toRaw(BerthixDockManagementPhase phase)
{
    for (const PhaseName &name : phaseNames) {
        if (name.phase == phase)
            return QString::fromLatin1(name.raw);
    }
    return {};
}

std::optional<BerthixDockManagementPhase> berthixDockManagementPhaseFromRaw(const QString &raw)
{
    for (const PhaseName &name : phaseNames) {
        // The match is exact and case-sensitive: "Active" gives no phase.
        if (raw == QLatin1String(name.raw))
            return name.phase;
    }
    return std::nullopt;
}

// Fields are initialised in declaration order, id and phase before launchBaseline, not in the
// order of the parameters.
BerthixDockManagementSession::BerthixDockManagementSession(
    QByteArray launchBaseline, QUuid id, BerthixDockManagementPhase phase, std::optional<QByteArray> lastManagedState,
    std::optional<QString> lastWrittenFingerprint, std::optional<QByteArray> pendingManagedState,
    std::optional<QString> pendingFingerprint, QZDate createdAt, QZDate updatedAt)
    : id(id)
    , phase(phase)
    , launchBaseline(std::move(launchBaseline))
    , lastManagedState(std::move(lastManagedState))
    , lastWrittenFingerprint(std::move(lastWrittenFingerprint))
    , pendingManagedState(std::move(pendingManagedState))
    , pendingFingerprint(std::move(pendingFingerprint))
    , createdAt(createdAt)
    , updatedAt(updatedAt)
{
}
