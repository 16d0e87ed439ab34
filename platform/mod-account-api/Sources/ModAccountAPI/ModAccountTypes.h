#pragma once

#include <BaseTime/QZDate.h>
#include <ModAccountAPI/ModAccountErrors.h>

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

enum class ModAccountStatus : std::uint8_t { signedOut, loading, ready, offline };

namespace ModAccountStatusRaw {
QString toRaw(ModAccountStatus status);
std::optional<ModAccountStatus> fromRaw(const QString &raw);
} // namespace ModAccountStatusRaw

struct ModAccountSession
{
    QString appID;
    QString accountNo;
    QString appAccountSession; // the session token
    QString channel; // the id of the login provider that issued it
    QString nickname;
    std::optional<QUrl> avatarURL;

    // Keys as the field names; the avatar as its absolute text, left out when absent.
    QJsonObject toJson() const;
    // Every text field is required and must be a JSON string; nothing when the object does not fit.
    static std::optional<ModAccountSession> fromJson(const QJsonObject &object);

    bool operator==(const ModAccountSession &) const = default;
};

struct ModAccountState
{
    ModAccountStatus status = ModAccountStatus::signedOut;
    std::optional<ModAccountSession> session;
    std::optional<QZDate> lastRefreshedAt;
    std::optional<ModAccountClientError> failure;

    static ModAccountState signedOut() { return {}; }

    bool operator==(const ModAccountState &) const = default;
};

// Whether a login provider can sign the user in now, with the title the sign-in offers it under.
class ModAccountLoginProviderAvailability
{
public:
    static ModAccountLoginProviderAvailability available(QString title) { return {std::move(title)}; }
    static ModAccountLoginProviderAvailability unavailable() { return {std::nullopt}; }

    bool isAvailable() const { return m_title.has_value(); }
    // The title; empty when unavailable.
    QString title() const { return m_title.value_or(QString()); }

    bool operator==(const ModAccountLoginProviderAvailability &) const = default;

private:
    ModAccountLoginProviderAvailability(std::optional<QString> title)
        : m_title(std::move(title))
    {
    }
    std::optional<QString> m_title;
};

enum class ModAccountRefreshReason : std::uint8_t {
    appLaunch = 0,
    appActivation = 1,
    accountSurfaceEntry = 2,
    manualRefresh = 3,
    afterLogout = 7,
    afterAccountDeletion = 8,
};

namespace ModAccountRefreshReasonRaw {
constexpr std::uint8_t toRaw(ModAccountRefreshReason reason)
{
    return static_cast<std::uint8_t>(reason);
}
std::optional<ModAccountRefreshReason> fromRaw(std::uint8_t raw);
} // namespace ModAccountRefreshReasonRaw

enum class ModAccountRefreshPresentation : std::uint8_t { silent = 0, visible = 1 };

// What the backend requires of the application's version; the host's update checker reads it.
struct ModAccountServerAppUpdateConfiguration
{
    std::int64_t versionCode = 1;
    QString rule;

    bool operator==(const ModAccountServerAppUpdateConfiguration &) const = default;
};

struct ModAccountDebugSnapshot
{
    static ModAccountDebugSnapshot empty() { return {}; }
    bool operator==(const ModAccountDebugSnapshot &) const = default;
};
