#pragma once

#include <QByteArray>

// The header names of the backend wire contract (WIRE.md); the stand-in backend reads the same constants.
namespace QZCMSWireContract {

inline constexpr char authorizationHeader[] = "Authorization";
inline constexpr char bearerPrefix[] = "Bearer ";
inline constexpr char accountNumberHeader[] = "X-Account-Number";
inline constexpr char appIDHeader[] = "X-App-Id";
inline constexpr char acceptLanguageHeader[] = "Accept-Language";
inline constexpr char jsonContentType[] = "application/json";

} // namespace QZCMSWireContract
