#pragma once

#include <QString>

namespace BaseNetwork {

// "localhost" and every loopback address: the only hosts plain HTTP may reach.
bool isLoopbackHost(const QString &host);

} // namespace BaseNetwork
