#pragma once

#include <QLatin1String>
#include <QString>

#include <BaseDefaults/UserDefaults.h>
#include <PlatformAsync/Observation.h>

#include <array>
#include <optional>

// How large the application draws all its text.
enum class QZTextSize { small, standard, large, extraLarge };
inline constexpr std::array<QZTextSize, 4> allTextSizes{QZTextSize::small, QZTextSize::standard, QZTextSize::large,
                                                        QZTextSize::extraLarge};

QString toRaw(QZTextSize size);
// Exact, case-sensitive raw values only.
std::optional<QZTextSize> textSizeFromRaw(const QString &raw);
// The factor every font size is multiplied by.
qreal textScale(QZTextSize size);

struct QZTextSizeSnapshot
{
    QZTextSize selectedTextSize = QZTextSize::standard;
    bool operator==(const QZTextSizeSnapshot &) const = default;
};

using QZTextSizeObservation = PlatformAsync::Observation;

// Holds the chosen text size, stores every change in the user defaults and tells observers when it changes. The
// store is read once, when the centre is made; a value the kit doesn't know reads as `standard`.
class QZTextSizeCenter final
{
public:
    static constexpr QLatin1String preferenceKey{"corvane.typography.text-size"};

    // The process-wide centre over the standard user defaults, made on first use.
    static QZTextSizeCenter &shared();

    explicit QZTextSizeCenter(std::shared_ptr<BaseDefaults::UserDefaults> userDefaults);

    QZTextSizeSnapshot snapshot() const { return m_publisher->snapshot(); }

    // Writes the size every time, also when it is already in force; observers hear only of a change.
    void setTextSize(QZTextSize size);

    std::unique_ptr<QZTextSizeObservation> observe(bool deliverCurrent,
                                                   std::function<void(const QZTextSizeSnapshot &)> observer);

private:
    std::shared_ptr<BaseDefaults::UserDefaults> m_userDefaults;
    std::shared_ptr<PlatformAsync::SnapshotPublisher<QZTextSizeSnapshot>> m_publisher;
};
