/*
 * Builds the store's errors and their what() text, which is fixed when each error is made: the
 * case's name after a "BerthixDockStoreError." prefix, with the message appended only for
 * commandFailed.
 */
#include "BerthixDockStoreError.h"

namespace {

// Each case returns its own name; "unknown" is reached only by a value outside the enumeration,
// such as one cast from an integer.
const char *caseName(BerthixDockStoreError::Case errorCase)
{
    switch (errorCase) {
    case BerthixDockStoreError::Case::commandFailed:
        return "commandFailed";
    case BerthixDockStoreError::Case::invalidDockPlist:
        return "invalidDockPlist";
    case BerthixDockStoreError::Case::invalidManagedDockState:
        return "invalidManagedDockState";
    case BerthixDockStoreError::Case::preferenceSynchronizationFailed:
        return "preferenceSynchronizationFailed";
    case BerthixDockStoreError::Case::dockRelaunchTimedOut:
        return "dockRelaunchTimedOut";
    case BerthixDockStoreError::Case::verificationFailed:
        return "verificationFailed";
    case BerthixDockStoreError::Case::tooManyTiles:
        return "tooManyTiles";
    }
    return "unknown";
}

} // namespace

BerthixDockStoreError BerthixDockStoreError::commandFailed(QString message)
{
    return BerthixDockStoreError(Case::commandFailed, std::move(message));
}

// Rethrows the stored exception to learn its type; an exception of any other type gives false.
bool BerthixDockStoreError::isTooManyTiles(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BerthixDockStoreError &failure) {
        return failure.errorCase() == Case::tooManyTiles;
    } catch (...) {
        return false;
    }
}

BerthixDockStoreError::BerthixDockStoreError(Case errorCase, QString message)
    : m_case(errorCase)
    , m_message(std::move(message))
{
    // Example: tooManyTiles gives "BerthixDockStoreError.tooManyTiles"; commandFailed("no such
    // domain") gives "BerthixDockStoreError.commandFailed(no such domain)".
    m_what = QByteArray("BerthixDockStoreError.") + caseName(errorCase);
    if (m_case == Case::commandFailed)
        m_what += "(" + m_message.toUtf8() + ")";
}
