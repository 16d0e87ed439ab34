#pragma once

#include <BerthixDomain/Status.h>

#include <QStringList>

namespace BerthixApplicationTesting {

// A localized status as the application raises it, written by its key.
inline BerthixStatus key(const char *raw, QStringList arguments = {})
{
    return BerthixStatus::localized(QString::fromLatin1(raw), std::move(arguments));
}

} // namespace BerthixApplicationTesting
