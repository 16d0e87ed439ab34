/*
 * Converts running-application entries and activation policies to and from the JSON form of the
 * shared registry file. toJson writes every field, with the start time as decimal text. fromJson
 * rejects an object lacking a string bundle path, a pid that is not a positive number, an unknown
 * policy, or a start time that does not parse. Absent optional text fields become empty strings.
 */
#include "RunningApplication.h"

namespace HostPlatform {

namespace {

// These keys are the file format every reader and writer of the registry shares; renaming one
// makes stored entries fail to parse or lose that field.
const QString bundleIdentifierKey = QStringLiteral("bundleIdentifier");
const QString bundlePathKey = QStringLiteral("bundlePath");
const QString localizedNameKey = QStringLiteral("localizedName");
const QString pidKey = QStringLiteral("pid");
const QString startTimeKey = QStringLiteral("startTime");
const QString activationPolicyKey = QStringLiteral("activationPolicy");
const QString iconPathKey = QStringLiteral("iconPath");

} // namespace

int toRaw(ActivationPolicy policy)
{
    return static_cast<int>(policy);
}

std::optional<ActivationPolicy> activationPolicyFromRaw(int raw)
{
    // Any value outside 0 to 2 gives no policy, and fromJson then drops the entry.
    switch (raw) {
    case 0:
        return ActivationPolicy::regular;
    case 1:
        return ActivationPolicy::accessory;
    case 2:
        return ActivationPolicy::prohibited;
    default:
        return std::nullopt;
    }
}

QJsonObject RunningApplication::toJson() const
{
    return {
        {bundleIdentifierKey, bundleIdentifier},
        {bundlePathKey, bundlePath},
        {localizedNameKey, localizedName},
        {pidKey, static_cast<qint64>(pid)},
        // JSON numbers are doubles: the start time travels as text to keep all 64 bits.
        {startTimeKey, QString::number(startTime)},
        {activationPolicyKey, toRaw(activationPolicy)},
        {iconPathKey, iconPath},
    };
}

std::optional<RunningApplication> RunningApplication::fromJson(const QJsonObject &object)
{
    const QJsonValue pid = object.value(pidKey);
    // A missing or non-numeric policy reads as -1, which maps to no policy.
    const std::optional<ActivationPolicy> policy = activationPolicyFromRaw(object.value(activationPolicyKey).toInt(-1));
    bool startTimeOk = false;
    // A missing start time reads as empty text, which fails to parse.
    const quint64 startTime = object.value(startTimeKey).toString().toULongLong(&startTimeOk);
    // The pid must be a JSON number above zero, so 0 or the string "123" are both rejected.
    if (!object.value(bundlePathKey).isString() || !pid.isDouble() || pid.toInteger() <= 0 || !policy || !startTimeOk) {
        return std::nullopt;
    }
    RunningApplication application;
    application.bundleIdentifier = object.value(bundleIdentifierKey).toString();
    application.bundlePath = object.value(bundlePathKey).toString();
    application.localizedName = object.value(localizedNameKey).toString();
    application.pid = static_cast<pid_t>(pid.toInteger());
    application.startTime = startTime;
    application.activationPolicy = *policy;
    application.iconPath = object.value(iconPathKey).toString();
    return application;
}

} // namespace HostPlatform
