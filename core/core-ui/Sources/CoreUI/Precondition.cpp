/*
 * Ends the program through qFatal with the broken promise's message.
 */
#include "Precondition.h"

#include <QtGlobal>

namespace CorvaneCoreUI {

void preconditionFailure(const char *message)
{
    qFatal("CorvaneCoreUI precondition failed: %s", message);
}

} // namespace CorvaneCoreUI
