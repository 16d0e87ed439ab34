/*
 * Checks the symbol table by what it draws. Every mapped symbol must draw only in its tint at the
 * requested size and scale, and sample symbols must fill most of their square without becoming
 * filled discs. Unknown names must draw nothing, and disabled icons must be dimmed. A final test
 * scans the project's sources for names marked with QZSymbolName and requires a mapping for each,
 * so a name written in code cannot silently draw nothing.
 */
#include <CoreUI/Symbols/SymbolTable.h>

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Filled in by tintedPixels: covered counts every pixel with any alpha, foreign the fully opaque
// ones in another colour.
struct TintedPixels
{
    int covered = 0;
    int foreign = 0;
};

// How many pixels the symbol covers, and how many of its solid ones are not in the tint colour.
TintedPixels tintedPixels(const QImage &image, const QColor &tint)
{
    TintedPixels pixels;
    // Converts first, so every pixmap is read in one unpremultiplied format whatever format it
    // came in.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor pixel = plain.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ++pixels.covered;
            // Partly transparent edge pixels count as covered but never as foreign.
            if (pixel.alpha() == 255 && pixel.rgb() != tint.rgb())
                ++pixels.foreign;
        }
    }
    return pixels;
}

// Every symbol name that the project's code marks with QZSymbolName, with the file that writes it.
QList<std::pair<QString, QString>> symbolNamesWrittenInCode()
{
    // Captures the text between the quotes of a u"..." literal passed directly to QZSymbolName,
    // with whitespace allowed around it; names built any other way are not found.
    static const QRegularExpression mark(QStringLiteral(R"re(QZSymbolName\(\s*u"([^"]*)"\s*\))re"));
    QList<std::pair<QString, QString>> names;
    // The core folder includes the test sources, so names marked in tests are checked as well.
    for (const char16_t *folder : {u"app", u"core", u"feature", u"platform"}) {
        QDirIterator files(QStringLiteral(BERTHIX_SOURCE_DIR "/") + QString::fromUtf16(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // Unreadable files are skipped without a report.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &match : mark.globalMatch(source))
                names.append({match.captured(1), file.fileName()});
        }
    }
    return names;
}

TEST(SymbolTableTest, EveryMappedSymbolDrawsInTheTintColour)
{
    const QColor tint(QStringLiteral("#c0392b"));
    for (const QString &name : QZSymbols::mappedNames()) {
        SCOPED_TRACE(name.toStdString());
        // At device pixel ratio 2.0, a 16-point symbol is 32×32 physical pixels but 16×16
        // device-independent.
        const QPixmap pixmap = QZSymbols::pixmap(name, 16, tint, 2.0);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(32, 32));
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(16, 16));
        const TintedPixels pixels = tintedPixels(pixmap.toImage(), tint);
        // More than 32 of the 1024 physical pixels must be covered.
        EXPECT_GT(pixels.covered, 32) << "the theme gave no picture";
        EXPECT_EQ(pixels.foreign, 0);
    }
}

// A symbol fills its point size as the platform's do, at sizes between the theme's own as well as at them; it
// stays inside its square and keeps the theme's monochrome drawing (its larger sizes are drawn in colour).
TEST(SymbolTableTest, ASymbolFillsMostOfItsSizeAndStaysInsideIt)
{
    for (const char16_t *name : {u"info.circle", u"trash", u"magnifyingglass", u"checkmark", u"gearshape"}) {
        for (int size : {13, 18, 24}) {
            SCOPED_TRACE(QString(QStringView(name) + u' ' + QString::number(size)).toStdString());
            const QImage picture = QZSymbols::pixmap(QStringView(name), size, Qt::black).toImage();
            ASSERT_EQ(picture.size(), QSize(size, size));
            // The bounding box starts inverted, so the first pixel with alpha above 64 sets all
            // four edges; fainter anti-aliasing is ignored.
            int left = size, top = size, right = -1, bottom = -1, covered = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (picture.pixelColor(x, y).alpha() > 64) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                        ++covered;
                    }
            const int longer = std::max(right - left + 1, bottom - top + 1);
            // At sizes 13, 18 and 24 the longer side must reach 10, 14 and 18 pixels and still fit
            // in the square.
            EXPECT_GE(longer, qRound(size * 0.75));
            EXPECT_LE(longer, size);
            // The integer limits work out to 101, 194 and 345 covered pixels.
            EXPECT_LT(covered, size * size * 6 / 10) << "an outline, not the theme's coloured disc";
        }
    }
}

TEST(SymbolTableTest, UnknownNamesDrawNothing)
{
    // Lookup is exact: a case difference or a trailing space gives no mapping.
    for (const char16_t *literal : {u"", u"no.such.symbol", u"Eye", u"eye "}) {
        const QString name = QString::fromUtf16(literal);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(QZSymbols::themeIconName(name), std::nullopt);
        EXPECT_TRUE(QZSymbols::pixmap(name, 16, Qt::black).isNull());
        EXPECT_TRUE(QZSymbols::icon(name, Qt::black, 0.5).isNull());
    }
}

TEST(SymbolTableTest, IconDimsItsDisabledMode)
{
    const QIcon icon = QZSymbols::icon(u"eye", QColor(0, 0, 255), 0.25);
    ASSERT_FALSE(icon.isNull());
    const auto strongestAlpha = [](const QImage &image) {
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                strongest = qMax(strongest, image.pixelColor(x, y).alpha());
        return strongest;
    };
    EXPECT_EQ(strongestAlpha(icon.pixmap(QSize(24, 24), QIcon::Normal).toImage()), 255);
    // Disabled mode is drawn at the 0.25 opacity given, so the strongest alpha is 255 × 0.25 =
    // 63.75, rounded to 64.
    EXPECT_EQ(strongestAlpha(icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage()), 64);
}

TEST(SymbolTableTest, EverySymbolNameWrittenInCodeHasAMapping)
{
    const QList<std::pair<QString, QString>> written = symbolNamesWrittenInCode();
    // An empty result means the scan found nothing, which would let the loop below pass with no
    // checks.
    EXPECT_FALSE(written.isEmpty()) << "no symbol names found under " BERTHIX_SOURCE_DIR;
    for (const auto &[name, file] : written)
        EXPECT_TRUE(QZSymbols::themeIconName(name)) << '"' << name.toStdString() << "\" in " << file.toStdString();
}

} // namespace
