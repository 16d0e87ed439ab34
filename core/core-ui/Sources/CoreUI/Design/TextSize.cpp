/*
 * Holds a table that maps each QZTextSize to its stored string and its font scale. It also defines
 * the centre, which loads the chosen size from user defaults once at construction and then stores
 * and publishes each new choice. Lookups by size index the table by the enum's value, while
 * lookups by string scan it.
 */
#include "TextSize.h"

#include <HostPlatform/PreferenceDomainUserDefaults.h>

namespace {

struct TextSizeRow
{
    QZTextSize size;
    QLatin1String raw;
    qreal scale;
};

// toRaw and textScale index these rows by the enum's value, so the rows must follow QZTextSize's
// order. For example, large indexes row 2 and gives "large" with a scale of 1.15.
constexpr std::array<TextSizeRow, 4> textSizeTable{{
    {QZTextSize::small, QLatin1String("small"), 0.9},
    {QZTextSize::standard, QLatin1String("standard"), 1.0},
    {QZTextSize::large, QLatin1String("large"), 1.15},
    {QZTextSize::extraLarge, QLatin1String("extraLarge"), 1.3},
}};

QZTextSize storedTextSize(const BaseDefaults::UserDefaults &userDefaults)
{
    const std::optional<QString> stored = userDefaults.string(QZTextSizeCenter::preferenceKey);
    // A missing key and an unrecognised string both fall back to standard, whose scale is 1.0.
    return stored ? textSizeFromRaw(*stored).value_or(QZTextSize::standard) : QZTextSize::standard;
}

} // namespace

QString toRaw(QZTextSize size)
{
    return textSizeTable[std::size_t(size)].raw;
}

std::optional<QZTextSize> textSizeFromRaw(const QString &raw)
{
    for (const TextSizeRow &row : textSizeTable) {
        if (raw == row.raw)
            return row.size;
    }
    return std::nullopt;
}

qreal textScale(QZTextSize size)
{
    return textSizeTable[std::size_t(size)].scale;
}

QZTextSizeCenter &QZTextSizeCenter::shared()
{
    // As a function-local static, it is built once, on the first call, with initialisation made
    // thread-safe by the language.
    static QZTextSizeCenter center(HostPlatform::standardUserDefaults());
    return center;
}

QZTextSizeCenter::QZTextSizeCenter(std::shared_ptr<BaseDefaults::UserDefaults> userDefaults)
    : m_userDefaults(std::move(userDefaults))
    , m_publisher(PlatformAsync::SnapshotPublisher<QZTextSizeSnapshot>::create({storedTextSize(*m_userDefaults)}))
{
}

void QZTextSizeCenter::setTextSize(QZTextSize size)
{
    // The size is written before publishing, so an observer that reads the store sees the new
    // value. The publisher compares snapshots with !=, so setting the size already in force still
    // writes but notifies nobody.
    m_userDefaults->setString(preferenceKey, toRaw(size));
    m_publisher->publish({size});
}

std::unique_ptr<QZTextSizeObservation> QZTextSizeCenter::observe(
    bool deliverCurrent, std::function<void(const QZTextSizeSnapshot &)> observer)
{
    return m_publisher->observe(deliverCurrent, std::move(observer));
}
