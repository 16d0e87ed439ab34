/*
 * Tells whether a host is "localhost", in any letter case, or an IP address literal that is a
 * loopback address.
 */
#include "LoopbackAddress.h"

#include <QHostAddress>

namespace BaseNetwork {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace BaseNetwork
