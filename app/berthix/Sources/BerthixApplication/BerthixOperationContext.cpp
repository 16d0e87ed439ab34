/*
 * Creates operation identifiers and the contexts of new intents.
 */
#include "BerthixOperationContext.h"

#include <QUuid>

QString BerthixOperationContext::makeOperationID()
{
    // Braces are removed and hex digits are uppercased.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

BerthixOperationContext BerthixOperationContext::intent(std::stop_token stopToken)
{
    return {makeOperationID(), std::move(stopToken)};
}

QString BerthixOperationContext::operationIDOrFresh() const
{
    // With no identifier bound, each call makes a different one.
    return operationID ? *operationID : makeOperationID();
}
