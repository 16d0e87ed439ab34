/*
 * Converts account values to and from their stored forms. Status names go through one table read
 * in both directions, refresh reasons through their fixed numbers, and sessions through JSON
 * objects whose keys the writer and reader share.
 */
#include "ModAccountTypes.h"

#include <array>
#include <utility>

namespace {

// For anything missing here, toRaw returns an empty string and fromRaw returns std::nullopt. A new
// status therefore needs an entry and a larger array size.
const std::array<std::pair<ModAccountStatus, const char *>, 4> statusNames{{
    {ModAccountStatus::signedOut, "signedOut"},
    {ModAccountStatus::loading, "loading"},
    {ModAccountStatus::ready, "ready"},
    {ModAccountStatus::offline, "offline"},
}};

const QString appIDKey = QStringLiteral("appID");
const QString accountNoKey = QStringLiteral("accountNo");
const QString tokenKey = QStringLiteral("appAccountSession");
const QString channelKey = QStringLiteral("channel");
const QString nicknameKey = QStringLiteral("nickname");
const QString avatarKey = QStringLiteral("avatarURL");

} // namespace

QString ModAccountStatusRaw::toRaw(ModAccountStatus status)
{
    for (const auto &[value, name] : statusNames) {
        if (value == status)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<ModAccountStatus> ModAccountStatusRaw::fromRaw(const QString &raw)
{
    for (const auto &[value, name] : statusNames) {
        // The comparison is case-sensitive: "Ready" gives std::nullopt.
        if (raw == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

std::optional<ModAccountRefreshReason> ModAccountRefreshReasonRaw::fromRaw(std::uint8_t raw)
{
    // An explicit switch instead of a cast rejects the unused numbers 4 to 6 and anything above 8.
    switch (raw) {
    case 0:
        return ModAccountRefreshReason::appLaunch;
    case 1:
        return ModAccountRefreshReason::appActivation;
    case 2:
        return ModAccountRefreshReason::accountSurfaceEntry;
    case 3:
        return ModAccountRefreshReason::manualRefresh;
    case 7:
        return ModAccountRefreshReason::afterLogout;
    case 8:
        return ModAccountRefreshReason::afterAccountDeletion;
    default:
        return std::nullopt;
    }
}

QJsonObject ModAccountSession::toJson() const
{
    QJsonObject object{{appIDKey, appID},
                       {accountNoKey, accountNo},
                       {tokenKey, appAccountSession},
                       {channelKey, channel},
                       {nicknameKey, nickname}};
    if (avatarURL)
        object.insert(avatarKey, avatarURL->toString(QUrl::FullyEncoded));
    return object;
}

std::optional<ModAccountSession> ModAccountSession::fromJson(const QJsonObject &object)
{
    ModAccountSession session;
    // Pairs of key and target field let one loop read all five texts. The first key that is
    // missing or not a string rejects the whole object, for example accountNo given as the number
    // 7.
    const std::array<std::pair<const QString *, QString *>, 5> texts{{
        {&appIDKey, &session.appID},
        {&accountNoKey, &session.accountNo},
        {&tokenKey, &session.appAccountSession},
        {&channelKey, &session.channel},
        {&nicknameKey, &session.nickname},
    }};
    for (const auto &[key, field] : texts) {
        const QJsonValue value = object.value(*key);
        if (!value.isString())
            return std::nullopt;
        *field = value.toString();
    }
    const QJsonValue avatar = object.value(avatarKey);
    // An absent or JSON-null avatar leaves avatarURL empty. Any other value must be a string that
    // parses as a valid URL under strict mode.
    if (!avatar.isUndefined() && !avatar.isNull()) {
        const QUrl url(avatar.toString(), QUrl::StrictMode);
        if (!avatar.isString() || !url.isValid())
            return std::nullopt;
        session.avatarURL = url;
    }
    return session;
}
