/*
 * Maps the appearance choice to its stored string, and to the appearance forced on the
 * application, through one table. It also runs the centre that stores, applies and publishes the
 * choice. The centre reads the stored string once, when it is made, into a snapshot publisher;
 * install and setAppearance apply the forced appearance, or none, to the remembered application.
 */
#include "AppAppearance.h"

#include <QApplication>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>

using CorvaneCoreUI::Appearance;

namespace {

struct AppearanceRow
{
    QZAppAppearance appearance;
    QLatin1String raw;
    std::optional<Appearance> forced;
};

// Rows sit in enum order, because toRaw and applicationAppearance index the table by the enum's
// value.
const std::array<AppearanceRow, 3> appearanceTable{{
    {QZAppAppearance::system, QLatin1String("system"), std::nullopt},
    {QZAppAppearance::light, QLatin1String("light"), Appearance::light},
    {QZAppAppearance::dark, QLatin1String("dark"), Appearance::dark},
}};

QZAppAppearance storedAppearance(const BaseDefaults::UserDefaults &userDefaults)
{
    const std::optional<QString> stored = userDefaults.string(QZAppearanceCenter::preferenceKey);
    // A missing key and an unknown string both fall back to system.
    return stored ? appearanceFromRaw(*stored).value_or(QZAppAppearance::system) : QZAppAppearance::system;
}

} // namespace

QString toRaw(QZAppAppearance appearance)
{
    return appearanceTable[std::size_t(appearance)].raw;
}

std::optional<QZAppAppearance> appearanceFromRaw(const QString &raw)
{
    for (const AppearanceRow &row : appearanceTable) {
        if (raw == row.raw)
            return row.appearance;
    }
    return std::nullopt;
}

std::optional<Appearance> applicationAppearance(QZAppAppearance appearance)
{
    return appearanceTable[std::size_t(appearance)].forced;
}

QZAppearanceCenter &QZAppearanceCenter::shared()
{
    static QZAppearanceCenter center(HostPlatform::standardUserDefaults());
    return center;
}

QZAppearanceCenter::QZAppearanceCenter(std::shared_ptr<BaseDefaults::UserDefaults> userDefaults)
    : m_userDefaults(std::move(userDefaults))
    , m_publisher(PlatformAsync::SnapshotPublisher<QZAppearanceSnapshot>::create({storedAppearance(*m_userDefaults)}))
{
}

void QZAppearanceCenter::install(QApplication *application)
{
    m_application = application;
    // A null application is remembered as none, and nothing is applied.
    if (application)
        CorvaneCoreUI::setApplicationAppearance(*application, applicationAppearance(snapshot().selectedAppearance));
}

void QZAppearanceCenter::setAppearance(QZAppAppearance appearance)
{
    // The choice is stored first, then applied, then published, so observers hear of a choice that
    // is already saved and in force.
    m_userDefaults->setString(preferenceKey, toRaw(appearance));
    if (m_application)
        CorvaneCoreUI::setApplicationAppearance(*m_application, applicationAppearance(appearance));
    m_publisher->publish({appearance});
}

std::unique_ptr<QZAppearanceObservation> QZAppearanceCenter::observe(
    bool deliverCurrent, std::function<void(const QZAppearanceSnapshot &)> observer)
{
    return m_publisher->observe(deliverCurrent, std::move(observer));
}
