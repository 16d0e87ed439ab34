#pragma once

#include <ModAccountAPI/ModAccountTypes.h>

#include <QCoro/QCoroTask>

// A login provider that wants to hear how a sign-in it took part in ended (to commit or drop what it remembered).
class ModAccountLoginCompletionHandling
{
public:
    virtual ~ModAccountLoginCompletionHandling() = default;
    // Cannot fail.
    virtual QCoro::Task<void> loginDidFinish(ModAccountSession session, bool succeeded) = 0;
};
