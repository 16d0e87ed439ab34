/*
 * Scales `base` by BERTHIX_TEST_PATIENCE, so 2.5 turns 4000 ms into 10000 ms; an unset,
 * unparsable, zero or negative value leaves `base` unchanged.
 */
#include "Patience.h"

#include <QByteArray>
#include <QtGlobal>

namespace BerthixTesting {

std::chrono::milliseconds patience(std::chrono::milliseconds base)
{
    bool valid = false;
    const double factor = qEnvironmentVariable("BERTHIX_TEST_PATIENCE").toDouble(&valid);
    if (!valid || factor <= 0)
        return base;
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(double(base.count()) * factor));
}

} // namespace BerthixTesting
