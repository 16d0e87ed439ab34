#pragma once

#include <QString>

#include <optional>
#include <stop_token>

// What one user action hands down every use case it runs: the identifier that ties its diagnostic events together
// and the token that cancels it. A plain value passed explicitly and copied into child tasks, because nothing that
// lives in a thread survives a suspension of the coroutine that reads it.
struct BerthixOperationContext
{
    // Bound while an app intent is handled; none outside one.
    std::optional<QString> operationID;
    std::stop_token stopToken;

    // A random UUID string.
    static QString makeOperationID();

    // The context of a new app intent: a fresh identifier and the given token.
    static BerthixOperationContext intent(std::stop_token stopToken);

    // The bound identifier, or a fresh one when none is bound; events of one run of an operation share the answer.
    QString operationIDOrFresh() const;

    // The same identifier under another token, for a child task with a cancellation scope of its own.
    BerthixOperationContext withStopToken(std::stop_token token) const { return {operationID, std::move(token)}; }

    bool isCancelled() const { return stopToken.stop_requested(); }
};
