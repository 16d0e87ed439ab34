#include "SystemFonts.h"

#include <QFontDatabase>

#include <array>

namespace CorvaneCoreUI {

namespace {

struct PreferredFontMetrics
{
    PreferredTextStyle style;
    qreal pointSize;
    QFont::Weight weight;
};

// The platform's preferred fonts at its standard text size.
constexpr std::array<PreferredFontMetrics, 2> preferredFontTable{{
    {PreferredTextStyle::body, 13, QFont::Normal},
    {PreferredTextStyle::caption1, 10, QFont::Normal},
}};

QFont sized(QFont font, qreal pointSize, QFont::Weight weight)
{
    font.setPointSizeF(pointSize);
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

QFont systemFont(qreal pointSize, QFont::Weight weight)
{
    return sized(QFont(systemFontFamily()), pointSize, weight);
}

QFont monospacedSystemFont(qreal pointSize, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), pointSize, weight);
}

QFont preferredFont(PreferredTextStyle style)
{
    const PreferredFontMetrics &metrics = preferredFontTable[std::size_t(style)];
    return systemFont(metrics.pointSize, metrics.weight);
}

} // namespace CorvaneCoreUI
