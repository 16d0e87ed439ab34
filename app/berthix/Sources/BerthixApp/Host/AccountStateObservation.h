#pragma once

#include <ModAccountAPI/ModAccountInterfaces.h>
#include <PlatformAsync/TaskHandle.h>

#include <functional>
#include <memory>

namespace BerthixAccountStateObservation {

// Calls `onState` on the main thread with every state the observer publishes, from its current one on, until the
// returned task is cancelled.
PlatformAsync::TaskHandle<void> start(std::shared_ptr<ModAccountStateObserving> observer,
                                      std::function<void(const ModAccountState &)> onState);

// The account number of the state's session; none without a session.
std::optional<QString> accountNumber(const ModAccountState &state);

} // namespace BerthixAccountStateObservation
