#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace HostPlatform {

// How an application takes part in the user interface; the raw values are the platform's.
enum class ActivationPolicy {
    regular = 0, // Dock icon and menus
    accessory = 1, // no Dock icon ("LSUIElement")
    prohibited = 2, // background only ("LSBackgroundOnly")
};

int toRaw(ActivationPolicy policy);
std::optional<ActivationPolicy> activationPolicyFromRaw(int raw);

// One entry of the workspace's list of running applications.
struct RunningApplication
{
    QString bundleIdentifier;
    QString bundlePath;
    QString localizedName; // empty when the bundle names none
    pid_t pid = 0;
    quint64 startTime = 0; // tells the process apart from a later one with the same identifier
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    QString iconPath; // the icon the application showed when it launched; empty when none

    bool operator==(const RunningApplication &) const = default;

    QJsonObject toJson() const;
    // Absent when a required field is missing or of another form.
    static std::optional<RunningApplication> fromJson(const QJsonObject &object);
};

} // namespace HostPlatform

Q_DECLARE_METATYPE(HostPlatform::RunningApplication)
