/*
 * Builds the three progress states through named factories, each wrapping one case struct into the
 * variant that the private constructor takes. It also gives the icon-apply cases an equality that
 * compares bundle identifiers and icon paths with textEquals. Callers can only get a state through
 * these factories, so a state is always one of the declared cases with its payload.
 */
#include "RuntimeProgressStates.h"

#include <BerthixDomain/CanonicalText.h>

using BerthixDomain::textEquals;

// Private, so it is reachable only from the static factories below.
BerthixDockSyncState::BerthixDockSyncState(Case value)
    : m_value(std::move(value))
{
}

// applied(false) still reports a finished sync; the flag only records whether the Dock was
// altered.
BerthixDockSyncState BerthixDockSyncState::applied(bool changed)
{
    return BerthixDockSyncState(Applied{changed});
}

BerthixDockSyncState BerthixDockSyncState::failed(BerthixStatus status)
{
    return BerthixDockSyncState(Failed{std::move(status)});
}

BerthixDockSyncState BerthixDockSyncState::preparing()
{
    return BerthixDockSyncState(Preparing{});
}

BerthixDockSyncState BerthixDockSyncState::needsConfiguration()
{
    return BerthixDockSyncState(NeedsConfiguration{});
}

BerthixDockSyncState BerthixDockSyncState::applying()
{
    return BerthixDockSyncState(Applying{});
}

BerthixDockSyncState BerthixDockSyncState::restoring()
{
    return BerthixDockSyncState(Restoring{});
}

BerthixScannerState::BerthixScannerState(Case value)
    : m_value(std::move(value))
{
}

// BerthixRuntimeState::apply passes the size of the scanned app list here, so an empty scan gives
// ready with 0.
BerthixScannerState BerthixScannerState::ready(qsizetype appCount)
{
    return BerthixScannerState(Ready{appCount});
}

BerthixScannerState BerthixScannerState::failed(BerthixStatus status)
{
    return BerthixScannerState(Failed{std::move(status)});
}

BerthixScannerState BerthixScannerState::idle()
{
    return BerthixScannerState(Idle{});
}

BerthixScannerState BerthixScannerState::scanning()
{
    return BerthixScannerState(Scanning{});
}

// Written by hand rather than defaulted so that bundle identifiers compare canonically through
// textEquals, not by QString's code-unit equality.
bool BerthixIconApplyState::Applying::operator==(const Applying &other) const
{
    return textEquals(bundleID, other.bundleID);
}

bool BerthixIconApplyState::Applied::operator==(const Applied &other) const
{
    return textEquals(bundleID, other.bundleID) && route == other.route;
}

bool BerthixIconApplyState::Pending::operator==(const Pending &other) const
{
    return textEquals(bundleID, other.bundleID) && textEquals(iconPath, other.iconPath);
}

// The status compares through BerthixStatus::operator==, which walks nested status chains level by
// level.
bool BerthixIconApplyState::Failed::operator==(const Failed &other) const
{
    return textEquals(bundleID, other.bundleID) && status == other.status;
}

BerthixIconApplyState::BerthixIconApplyState(Case value)
    : m_value(std::move(value))
{
}

BerthixIconApplyState BerthixIconApplyState::applying(QString bundleID)
{
    return BerthixIconApplyState(Applying{std::move(bundleID)});
}

BerthixIconApplyState BerthixIconApplyState::applied(QString bundleID, BerthixIconApplyRoute route)
{
    return BerthixIconApplyState(Applied{std::move(bundleID), route});
}

BerthixIconApplyState BerthixIconApplyState::pending(QString bundleID, QString iconPath)
{
    return BerthixIconApplyState(Pending{std::move(bundleID), std::move(iconPath)});
}

// The bundle identifier is optional, so a failure can be recorded without naming an application.
BerthixIconApplyState BerthixIconApplyState::failed(std::optional<QString> bundleID, BerthixStatus status)
{
    return BerthixIconApplyState(Failed{std::move(bundleID), std::move(status)});
}

BerthixIconApplyState BerthixIconApplyState::idle()
{
    return BerthixIconApplyState(Idle{});
}
