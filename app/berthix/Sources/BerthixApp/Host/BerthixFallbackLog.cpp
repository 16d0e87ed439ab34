#include "BerthixFallbackLog.h"

#include <syslog.h>

namespace BerthixFallbackLog {

void error(const QString &message)
{
    // Passed as an argument, never as the format: the message may hold a path with a percent sign.
    ::syslog(LOG_USER | LOG_ERR, "com.corvane.berthix[diagnostic]: %s", message.toUtf8().constData());
}

} // namespace BerthixFallbackLog
