#include "SymbolTable.h"

#include <QColor>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

const QString symbolTheme = QStringLiteral("breeze");

struct SymbolMapping
{
    std::u16string_view symbolName;
    std::u16string_view themeIconName;
};

// Sorted by symbol name, so a name is found by binary search.
constexpr std::array symbolMappings{
    SymbolMapping{u"app.fill", u"view-app-grid-symbolic"},
    SymbolMapping{u"arrow.clockwise", u"view-refresh"},
    SymbolMapping{u"arrow.counterclockwise", u"document-revert"},
    SymbolMapping{u"arrow.up.arrow.down", u"view-sort"},
    SymbolMapping{u"arrow.uturn.backward", u"edit-undo"},
    SymbolMapping{u"arrow.uturn.backward.circle", u"edit-reset"},
    SymbolMapping{u"chart.bar.xaxis", u"office-chart-bar"},
    SymbolMapping{u"checkmark", u"dialog-ok-apply"},
    SymbolMapping{u"checkmark.circle.fill", u"emblem-ok-symbolic"},
    SymbolMapping{u"checkmark.shield.fill", u"security-high-symbolic"},
    SymbolMapping{u"chevron.down", u"go-down"},
    SymbolMapping{u"chevron.left", u"go-previous"},
    SymbolMapping{u"chevron.right", u"go-next"},
    SymbolMapping{u"chevron.up", u"go-up"},
    SymbolMapping{u"circle.fill", u"media-record"},
    SymbolMapping{u"circle.lefthalf.filled", u"contrast"},
    SymbolMapping{u"doc.text", u"view-list-text"},
    SymbolMapping{u"dock.rectangle", u"gnumeric-format-border-thick-bottom"},
    SymbolMapping{u"ellipsis", u"view-more-horizontal-symbolic"},
    SymbolMapping{u"ellipsis.circle", u"view-more-horizontal-symbolic"},
    SymbolMapping{u"ellipsis.shield.fill", u"security-medium-symbolic"},
    SymbolMapping{u"exclamationmark.bubble", u"dialog-messages"},
    SymbolMapping{u"exclamationmark.shield.fill", u"security-low-symbolic"},
    SymbolMapping{u"exclamationmark.triangle.fill", u"dialog-warning-symbolic"},
    SymbolMapping{u"eye", u"password-show-on"},
    SymbolMapping{u"eye.slash", u"password-show-off"},
    SymbolMapping{u"gearshape", u"configure"},
    SymbolMapping{u"globe", u"globe"},
    SymbolMapping{u"hand.raised", u"hand"},
    SymbolMapping{u"info.circle", u"help-about"},
    SymbolMapping{u"info.circle.fill", u"help-about-symbolic"},
    SymbolMapping{u"magnifyingglass", u"edit-find"},
    SymbolMapping{u"minus.circle", u"list-remove-symbolic"},
    SymbolMapping{u"paintpalette", u"draw-brush"},
    SymbolMapping{u"pencil", u"edit-rename"},
    SymbolMapping{u"person.crop.circle", u"user-identity"},
    SymbolMapping{u"person.fill", u"user-identity"},
    SymbolMapping{u"photo.on.rectangle", u"insert-image"},
    SymbolMapping{u"plus", u"list-add-symbolic"},
    SymbolMapping{u"plus.rectangle.on.rectangle", u"tab-new"},
    SymbolMapping{u"plus.square.on.square", u"edit-copy"},
    SymbolMapping{u"power", u"system-shutdown"},
    SymbolMapping{u"slider.horizontal.3", u"adjustlevels"},
    SymbolMapping{u"square.and.arrow.up", u"document-export"},
    SymbolMapping{u"square.grid.2x2", u"view-list-icons"},
    SymbolMapping{u"textformat.size", u"format-font-size-more"},
    SymbolMapping{u"trash", u"edit-delete"},
    SymbolMapping{u"xmark", u"edit-delete-remove"},
    SymbolMapping{u"xmark.octagon.fill", u"dialog-error-symbolic"},
};

static_assert(std::is_sorted(symbolMappings.begin(), symbolMappings.end(),
                             [](const SymbolMapping &a, const SymbolMapping &b) {
                                 return a.symbolName < b.symbolName;
                             }),
              "the symbol table must stay sorted by symbol name");

std::u16string_view view(QStringView text)
{
    return {text.utf16(), std::size_t(text.size())};
}

QString text(std::u16string_view view)
{
    return QString::fromUtf16(view.data(), qsizetype(view.size()));
}

// Breeze is the kit's fallback theme: a desktop theme in force may still answer first, but a name Breeze holds never
// comes out blank. Without a desktop platform (offscreen, minimal) Qt neither knows the system's icon folders nor names
// a theme, and would look nowhere, fallback included.
void installSymbolTheme()
{
    if (QIcon::fallbackThemeName() == symbolTheme)
        return;
    QIcon::setFallbackThemeName(symbolTheme);
    QStringList searchPaths = QIcon::themeSearchPaths();
    for (const QString &folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory)) {
        if (!searchPaths.contains(folder))
            searchPaths.append(folder);
    }
    QIcon::setThemeSearchPaths(searchPaths);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(symbolTheme);
}

QIcon themeIcon(const QString &name)
{
    installSymbolTheme();
    return QIcon::fromTheme(name);
}

// Breeze draws a small symbol in about three quarters of its box and never scales a picture up, so a symbol asked
// for between two of its sizes came out at the smaller one: at 18 points a 12-pixel glyph, where the platform's
// symbols fill their point size. The theme's own drawing for the size (never below its smallest, 16, whose smaller
// stand-ins are drawn another way) is taken at three times its size, from its drawings for high-density screens, then
// enlarged by the share of its box the theme leaves empty, never past nine tenths of the box it is drawn in.
constexpr int smallestDesign = 16;
constexpr qreal artScale = 3.0;
constexpr qreal themeGlyphShare = 0.75;
constexpr qreal largestGlyphShare = 0.9;

QRect coveredArea(const QImage &image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void paintAtPointSize(QPainter &painter, const QIcon &source, int size, int pixels)
{
    const int asked = std::max(size, smallestDesign);
    const QSize design = source.actualSize(QSize(asked, asked));
    const QImage art = source.pixmap(design, artScale).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect glyph = coveredArea(art);
    if (glyph.isEmpty())
        return;
    const qreal box = std::max(art.width(), art.height());
    const qreal scale = std::min(pixels / themeGlyphShare / box,
                                 pixels * largestGlyphShare / qreal(std::max(glyph.width(), glyph.height())));
    // The glyph keeps its place around the box's centre, moved back inside the box where enlarging pushed it out.
    QRectF target((QPointF(glyph.topLeft()) - QPointF(art.width() / 2.0, art.height() / 2.0)) * scale,
                  QSizeF(glyph.size()) * scale);
    target.translate(pixels / 2.0, pixels / 2.0);
    target.translate(target.left() < 0 ? -target.left() : std::min(0.0, pixels - target.right()),
                     target.top() < 0 ? -target.top() : std::min(0.0, pixels - target.bottom()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, art, glyph);
}

QPixmap tinted(const QIcon &source, int size, const QColor &color, qreal devicePixelRatio)
{
    // Fitting the theme's drawing to the size scans its picture: too much for every paint of every row and button, so
    // a result is kept in the process's picture cache under everything it depends on.
    const QString key = QStringLiteral("QZSymbols/%1/%2/%3/%4")
                            .arg(source.cacheKey())
                            .arg(size)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    result = QPixmap(pixels, pixels);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paintAtPointSize(painter, source, size, pixels);
    // The theme draws in its own text colour; only the shape's coverage is kept, filled with the colour asked for.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    painter.end();
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

class TintedSymbolEngine final : public QIconEngine
{
public:
    TintedSymbolEngine(QIcon source, std::function<QColor()> color, qreal disabledOpacity)
        : m_source(std::move(source))
        , m_color(std::move(color))
        , m_disabledOpacity(disabledOpacity)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const int side = qMin(rect.width(), rect.height());
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawPixmap(square, tinted(m_source, side, colorFor(mode), ratio));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return tinted(m_source, qMin(size.width(), size.height()), colorFor(mode), 1.0);
    }

    QIconEngine *clone() const override { return new TintedSymbolEngine(m_source, m_color, m_disabledOpacity); }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        if (mode != QIcon::Disabled)
            return m_color();
        QColor dimmed = m_color();
        dimmed.setAlphaF(float(dimmed.alphaF() * m_disabledOpacity));
        return dimmed;
    }

    QIcon m_source;
    std::function<QColor()> m_color;
    qreal m_disabledOpacity;
};

} // namespace

namespace QZSymbols {

std::optional<QString> themeIconName(QStringView symbolName)
{
    const std::u16string_view name = view(symbolName);
    const auto found = std::lower_bound(
        symbolMappings.begin(), symbolMappings.end(), name,
        [](const SymbolMapping &mapping, std::u16string_view wanted) { return mapping.symbolName < wanted; });
    if (found == symbolMappings.end() || found->symbolName != name)
        return std::nullopt;
    return text(found->themeIconName);
}

QStringList mappedNames()
{
    QStringList names;
    for (const SymbolMapping &mapping : symbolMappings)
        names.append(text(mapping.symbolName));
    return names;
}

QPixmap pixmap(QStringView symbolName, int size, const QColor &color, qreal devicePixelRatio)
{
    const std::optional<QString> name = themeIconName(symbolName);
    if (!name)
        return {};
    return tinted(themeIcon(*name), size, color, devicePixelRatio);
}

QIcon icon(QStringView symbolName, const QColor &color, qreal disabledOpacity)
{
    return icon(
        symbolName, [color] { return color; }, disabledOpacity);
}

QIcon icon(QStringView symbolName, std::function<QColor()> color, qreal disabledOpacity)
{
    const std::optional<QString> name = themeIconName(symbolName);
    if (!name)
        return {};
    return QIcon(new TintedSymbolEngine(themeIcon(*name), std::move(color), disabledOpacity));
}

} // namespace QZSymbols
