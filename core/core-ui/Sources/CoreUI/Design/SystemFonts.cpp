#include "SystemFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QPointer>

#include <array>
#include <cmath>
#include <optional>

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

QString resolvedSystemFontFamily()
{
    const QString inter = QStringLiteral("Inter");
    if (QFontDatabase::hasFamily(inter))
        return inter;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

// Asking the font database resolves the family through fontconfig, which costs more than laying out a whole view, and
// the design's tokens ask for every font they make: the answer is kept until the application's fonts change.
QString systemFontFamily()
{
    static QMutex mutex;
    static std::optional<QString> family;
    static QPointer<QGuiApplication> watched;
    {
        const QMutexLocker locker(&mutex);
        auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (application && watched != application) {
            watched = application;
            family.reset();
            QObject::connect(application, &QGuiApplication::fontDatabaseChanged, application, [] {
                const QMutexLocker forgetting(&mutex);
                family.reset();
            });
        }
        if (family)
            return *family;
    }
    // Resolved unlocked: the font database may tell of a change while it looks.
    const QString resolved = resolvedSystemFontFamily();
    const QMutexLocker locker(&mutex);
    family = resolved;
    return resolved;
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
