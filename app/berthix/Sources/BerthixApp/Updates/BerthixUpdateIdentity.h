#pragma once

#include <ModUpdateAPI/ModUpdateChecking.h>

#include <QByteArray>

#include <cstdint>

class QZAppEnvironment;

// What the host tells the update checker about the application.
namespace BerthixUpdateIdentity {

// The platform this build runs on, as the backend knows it.
inline const QString platform = QStringLiteral("LINUX");

// The product's name and its identifier at the backend, on this platform.
ModUpdateClientIdentity clientIdentity(const QZAppEnvironment &environment);
// The build number ("CFBundleVersion") of the application's information property list; 0 when it names none, so
// that any version the backend offers counts as newer.
std::int64_t installedVersionCode(const QByteArray &informationPropertyList);

} // namespace BerthixUpdateIdentity
