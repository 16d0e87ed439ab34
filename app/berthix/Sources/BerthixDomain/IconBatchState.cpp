/*
 * Supplies the factory functions and the hand-written equality operators for the icon batch value
 * types. Each factory wraps one case of its variant through a private constructor. Equalities on
 * types that hold text use textEquals, while the others are defaulted in the header.
 * consumeAppsThatExited is the one piece with behaviour: it splits the registered bundle IDs into
 * those still running and those gone, and drops the gone ones from the registration.
 */
#include "IconBatchState.h"

using BerthixDomain::textEquals;
using BerthixDomain::TextSet;

bool BerthixIconBatchState::Processing::operator==(const Processing &other) const
{
    // The counts must match exactly, and the display name compares through textEquals.
    return current == other.current && total == other.total && textEquals(appName, other.appName);
}

BerthixIconBatchState::BerthixIconBatchState(Case value)
    : m_value(std::move(value))
{
}

BerthixIconBatchState BerthixIconBatchState::processing(qint64 current, qint64 total, QString appName)
{
    return BerthixIconBatchState(Processing{current, total, std::move(appName)});
}

BerthixIconBatchState BerthixIconBatchState::rollingBack(qint64 current, qint64 total)
{
    return BerthixIconBatchState(RollingBack{current, total});
}

BerthixIconBatchState BerthixIconBatchState::completed(qint64 succeeded, qint64 failed)
{
    return BerthixIconBatchState(Completed{succeeded, failed});
}

BerthixIconBatchState BerthixIconBatchState::failed(BerthixStatus status)
{
    return BerthixIconBatchState(Failed{std::move(status)});
}

BerthixIconBatchState BerthixIconBatchState::idle()
{
    return BerthixIconBatchState(Idle{});
}

BerthixIconBatchState BerthixIconBatchState::cancelling()
{
    return BerthixIconBatchState(Cancelling{});
}

BerthixIconBatchItemOutcome::BerthixIconBatchItemOutcome(Case value)
    : m_value(std::move(value))
{
}

BerthixIconBatchItemOutcome BerthixIconBatchItemOutcome::failed(BerthixStatus status)
{
    return BerthixIconBatchItemOutcome(Failed{std::move(status)});
}

BerthixIconBatchItemOutcome BerthixIconBatchItemOutcome::succeeded()
{
    return BerthixIconBatchItemOutcome(Succeeded{});
}

bool BerthixIconBatchEvent::ItemFinished::operator==(const ItemFinished &other) const
{
    // The bundle ID compares as text, and the outcome through its defaulted variant equality.
    return textEquals(bundleID, other.bundleID) && outcome == other.outcome;
}

BerthixIconBatchEvent::BerthixIconBatchEvent(Case value)
    : m_value(std::move(value))
{
}

BerthixIconBatchEvent BerthixIconBatchEvent::stateChanged(BerthixIconBatchState state)
{
    return BerthixIconBatchEvent(StateChanged{std::move(state)});
}

BerthixIconBatchEvent BerthixIconBatchEvent::itemFinished(QString bundleID, BerthixIconBatchItemOutcome outcome)
{
    return BerthixIconBatchEvent(ItemFinished{std::move(bundleID), std::move(outcome)});
}

TextSet BerthixDeferredIconRefreshState::consumeAppsThatExited(const TextSet &runningBundleIDs)
{
    TextSet exited;
    // Collects first and subtracts afterwards, so the set is never changed while it is being
    // iterated.
    for (const BerthixDomain::CanonicalText &bundleID : std::as_const(bundleIDs)) {
        if (!runningBundleIDs.contains(bundleID))
            exited.insert(bundleID);
    }
    // Example: registered {A, B} with {A} running returns {B} and leaves {A} registered. An empty
    // registration returns an empty set.
    bundleIDs.subtract(exited);
    return exited;
}
