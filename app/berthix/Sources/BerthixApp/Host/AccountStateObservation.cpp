/*
 * Turns an account observer's stream of states into callbacks and reads account numbers out of
 * states. A spawned task subscribes first. It then hands each published state to the callback
 * until the stream ends, the stop token fires or the wait is cancelled.
 */
#include "AccountStateObservation.h"

#include <PlatformAsync/CancellationError.h>

namespace BerthixAccountStateObservation {

PlatformAsync::TaskHandle<void> start(std::shared_ptr<ModAccountStateObserving> observer,
                                      std::function<void(const ModAccountState &)> onState)
{
    return PlatformAsync::spawn(
        [observer = std::move(observer), onState = std::move(onState)](std::stop_token token) -> QCoro::Task<void> {
            QCoro::Task<ModAccountStateStream> subscribing = observer->stateUpdates();
            // The subscription is awaited before the loop, so a stop requested while subscribing
            // is only seen at the first loop check.
            ModAccountStateStream stream = co_await std::move(subscribing);
            while (!token.stop_requested()) {
                std::optional<ModAccountState> state;
                try {
                    state = co_await stream.next(token);
                } catch (const PlatformAsync::CancellationError &) {
                    co_return;
                }
                // An empty state ends the stream. A stop requested while the wait resolved drops
                // that state instead of delivering it after cancellation.
                if (!state || token.stop_requested())
                    co_return;
                onState(*state);
            }
        });
}

std::optional<QString> accountNumber(const ModAccountState &state)
{
    if (!state.session)
        return std::nullopt;
    return state.session->accountNo;
}

} // namespace BerthixAccountStateObservation
