#pragma once

#include <QLatin1String>
#include <QPointer>
#include <QString>

#include <BaseDefaults/UserDefaults.h>
#include <CoreUI/Design/DynamicColor.h>
#include <PlatformAsync/Observation.h>

#include <array>
#include <optional>

class QApplication;

// The user's choice: follow the system's appearance, or force light or dark for the whole application.
enum class QZAppAppearance { system, light, dark };
inline constexpr std::array<QZAppAppearance, 3> allAppAppearances{QZAppAppearance::system, QZAppAppearance::light,
                                                                  QZAppAppearance::dark};

QString toRaw(QZAppAppearance appearance);
// Exact, case-sensitive raw values only.
std::optional<QZAppAppearance> appearanceFromRaw(const QString &raw);
// The appearance forced on the application, or none when it follows the system.
std::optional<CorvaneCoreUI::Appearance> applicationAppearance(QZAppAppearance appearance);

struct QZAppearanceSnapshot
{
    QZAppAppearance selectedAppearance = QZAppAppearance::system;
    bool operator==(const QZAppearanceSnapshot &) const = default;
};

using QZAppearanceObservation = PlatformAsync::Observation;

// Holds the chosen appearance, stores every change in the user defaults, applies it to the application it was
// installed on and tells observers when it changes. The store is read once, when the centre is made; a value the
// kit doesn't know reads as `system`.
class QZAppearanceCenter final
{
public:
    static constexpr QLatin1String preferenceKey{"corvane.appearance.selection"};

    // The process-wide centre over the standard user defaults, made on first use.
    static QZAppearanceCenter &shared();

    explicit QZAppearanceCenter(std::shared_ptr<BaseDefaults::UserDefaults> userDefaults);

    QZAppearanceSnapshot snapshot() const { return m_publisher->snapshot(); }

    // Remembers the application (replacing an earlier one) and applies the current choice to it.
    void install(QApplication *application);

    // Writes and applies the choice every time, also when it is already in force; observers hear only of a change.
    void setAppearance(QZAppAppearance appearance);

    std::unique_ptr<QZAppearanceObservation> observe(bool deliverCurrent,
                                                     std::function<void(const QZAppearanceSnapshot &)> observer);

private:
    std::shared_ptr<BaseDefaults::UserDefaults> m_userDefaults;
    std::shared_ptr<PlatformAsync::SnapshotPublisher<QZAppearanceSnapshot>> m_publisher;
    QPointer<QApplication> m_application;
};
