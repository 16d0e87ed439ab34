#include "SystemFonts.h"

#include <QFontDatabase>

#include <array>
#include <cmath>

namespace CorvaneCoreUI {

namespace {

struct PreferredFontMetrics
{
    PreferredTextStyle style;
    qreal size;
    QFont::Weight weight;
};

// The platform's preferred fonts at its standard text size.
constexpr std::array<PreferredFontMetrics, 2> preferredFontTable{{
    {PreferredTextStyle::body, 13, QFont::Normal},
    {PreferredTextStyle::caption1, 10, QFont::Normal},
}};

QFont sized(QFont font, qreal size, QFont::Weight weight)
{
    font.setPixelSize(nearestPixelSize(size));
    font.setWeight(weight);
    return font;
}

} // namespace

QString systemFontFamily()
{
    const QString inter = QStringLiteral("Inter");
    if (QFontDatabase::hasFamily(inter))
        return inter;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QString monospacedFontFamily()
{
    return QStringLiteral("DejaVu Sans Mono");
}

int nearestPixelSize(qreal size)
{
    return std::max(1, int(std::round(size)));
}

QFont systemFont(qreal size, QFont::Weight weight)
{
    return sized(QFont(systemFontFamily()), size, weight);
}

QFont monospacedSystemFont(qreal size, QFont::Weight weight)
{
    QFont font(monospacedFontFamily());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return sized(font, size, weight);
}

QFont preferredFont(PreferredTextStyle style)
{
    const PreferredFontMetrics &metrics = preferredFontTable[std::size_t(style)];
    return systemFont(metrics.size, metrics.weight);
}

} // namespace CorvaneCoreUI
