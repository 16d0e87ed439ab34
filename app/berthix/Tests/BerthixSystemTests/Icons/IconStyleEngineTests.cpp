/*
 * Checks that BerthixIconStyleEngine renders icons in each style. For every row of styleCases, a
 * rendered ramp picture must become a 512-pixel PNG with alpha, at cache/renderer-v4/<raw
 * value>/<bundle ID with dashes>.png, with colours between the style's dark and light ramp ends.
 * Further tests cover how mono compares with silver ash, the centring of pictures that are not
 * square, and file naming that does not touch the disk. They also cover previews kept in memory,
 * the fallback to the app's icon when source data does not decode, and cached previews. The rest
 * cover failed writes and their diagnostic, recognising paths inside the cache, and eight threads
 * sharing one engine, whose files and previews must match a render done alone.
 */
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixDomain/DockApp.h>

#include "IconFixtures.h"

#include <thread>
#include <vector>

namespace {

using IconTesting::encoded;
using IconTesting::solidImage;

// The app is built only from a bundle identifier and a path, and the bundle at that path need not
// exist.
BerthixDockApp exampleApp(const QString &path, const QString &bundleID = QStringLiteral("com.example.App"))
{
    return BerthixDockApp(bundleID, path, QStringLiteral("Example"), std::nullopt, std::nullopt, 0, std::nullopt);
}

// A horizontal ramp from black to white whose top-left quarter is transparent.
QByteArray rampPicture(int side = 1024)
{
    // ARGB32 is not premultiplied, so the qRgba and qRgb values written below are stored as given.
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Runs from 0 at x = 0 to 255 at x = side − 1; for example, with side 1024, x = 512
            // gives 512 × 255 / 1023 = 127 after integer division.
            const int grey = x * 255 / (side - 1);
            // With side 1024, the block where x < 256 and y < 256 is fully transparent; every
            // other pixel is an opaque grey.
            line[x] = x < side / 4 && y < side / 4 ? qRgba(0, 0, 0, 0) : qRgb(grey, grey, grey);
        }
    }
    return encoded(image, "png");
}

QStringList filesUnder(const QString &directory)
{
    QStringList files;
    // Hidden and system files are included so that any file written during a preview shows up. The
    // list is sorted so that two listings compare the same whatever order they were read in.
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Components are fractions from 0 to 1, matching the table below.
struct Rgb
{
    double red;
    double green;
    double blue;
};

struct StyleCase
{
    BerthixIconStyleID style;
    // The name of the style's folder under renderer-v4 in the cache, and the test name gtest shows
    // for the row.
    const char *rawValue;
    // Where black should land after the style is applied; light is where white should land.
    Rgb dark;
    Rgb light;
};

// What every style must look like: its file name in the cache and the ends of its colour ramp.
const StyleCase styleCases[] = {
    {BerthixIconStyleID::roseGold, "palette_rose_gold", {0.42, 0.24, 0.27}, {0.95, 0.78, 0.68}},
    {BerthixIconStyleID::arcticMist, "palette_arctic_mist", {0.31, 0.45, 0.56}, {0.86, 0.94, 0.96}},
    {BerthixIconStyleID::obsidian, "palette_obsidian", {0.08, 0.09, 0.10}, {0.52, 0.54, 0.55}},
    {BerthixIconStyleID::sakura, "palette_sakura", {0.56, 0.25, 0.38}, {1.00, 0.86, 0.91}},
    {BerthixIconStyleID::amberDusk, "palette_amber_dusk", {0.42, 0.22, 0.05}, {1.00, 0.78, 0.35}},
    {BerthixIconStyleID::silverAsh, "palette_silver_ash", {0.27, 0.30, 0.33}, {0.91, 0.93, 0.95}},
    {BerthixIconStyleID::deepOcean, "palette_deep_ocean", {0.02, 0.20, 0.28}, {0.36, 0.76, 0.78}},
    {BerthixIconStyleID::matcha, "palette_matcha", {0.24, 0.34, 0.12}, {0.77, 0.85, 0.56}},
    {BerthixIconStyleID::lavenderHaze, "palette_lavender_haze", {0.29, 0.22, 0.43}, {0.81, 0.74, 0.90}},
    {BerthixIconStyleID::midnightBlue, "palette_midnight_blue", {0.04, 0.08, 0.24}, {0.40, 0.53, 0.76}},
    {BerthixIconStyleID::darkLuxe, "palette_dark_luxe", {0.05, 0.05, 0.06}, {0.46, 0.39, 0.45}},
    {BerthixIconStyleID::coralPeach, "palette_coral_peach", {0.55, 0.18, 0.14}, {1.00, 0.70, 0.55}},
    {BerthixIconStyleID::lilacDream, "palette_lilac_dream", {0.38, 0.28, 0.53}, {0.90, 0.83, 0.98}},
    {BerthixIconStyleID::tiffanyMint, "palette_tiffany_mint", {0.04, 0.39, 0.37}, {0.58, 0.90, 0.83}},
    {BerthixIconStyleID::berryWine, "palette_berry_wine", {0.35, 0.07, 0.18}, {0.82, 0.43, 0.58}},
    // A silver-ash render of the black-and-white picture.
    {BerthixIconStyleID::mono, "line_mono", {0.27, 0.30, 0.33}, {0.91, 0.93, 0.95}},
};

// Makes gtest print the style's raw value in failure messages.
void PrintTo(const StyleCase &row, std::ostream *out)
{
    *out << row.rawValue;
}

// How far, in 0…255 steps, a pixel may lie from where it is expected on the ramp.
double distance(const QColor &pixel, const Rgb &colour)
{
    // Scales each expected fraction to 0…255 and takes the largest gap over the three channels.
    // For example, red 120 against an expected 0.5 (127.5) gives 7.5, unless another channel is
    // further off.
    return std::max({std::abs(pixel.red() - colour.red * 255), std::abs(pixel.green() - colour.green * 255),
                     std::abs(pixel.blue() - colour.blue * 255)});
}

Rgb onRamp(const StyleCase &row, double position)
{
    // Linear interpolation between the two ends: position 0 gives dark and 1 gives light. For
    // example, matcha at 0.5 has red 0.24 + (0.77 − 0.24) × 0.5 = 0.505.
    return {row.dark.red + (row.light.red - row.dark.red) * position,
            row.dark.green + (row.light.green - row.dark.green) * position,
            row.dark.blue + (row.light.blue - row.dark.blue) * position};
}

class IconStyleRenderTest
    : public BerthixTesting::TemporaryDirectoryTest
    , public ::testing::WithParamInterface<StyleCase>
{
};

TEST_P(IconStyleRenderTest, WritesA512PixelPngWithAlphaInTheStylesColours)
{
    const StyleCase &row = GetParam();
    // The cache directory does not exist yet; the render has to create it.
    const QString cache = temp.filePath(QStringLiteral("style_cache"));
    // A const engine, so render must be callable on a const object.
    const BerthixIconStyleEngine engine;

    const std::optional<QString> path =
        engine.render(row.style, exampleApp(temp.filePath(QStringLiteral("Example.app"))), rampPicture(), cache);

    // The dots of "com.example.App" become dashes in the file name.
    ASSERT_EQ(path, cache + QStringLiteral("/renderer-v4/") + QLatin1String(row.rawValue)
                        + QStringLiteral("/com-example-App.png"));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Checks the PNG signature at the start of the file, not only that the file decodes.
    EXPECT_TRUE(file.peek(8).startsWith("\x89PNG"));
    const QImage image = QImage(*path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(512, 512));
    EXPECT_TRUE(QImage(*path).hasAlphaChannel());
    // Scaling 1024 down to 512 maps the source's transparent 256-pixel quarter to canvas pixels 0
    // to 127, so (32, 32) lies well inside it.
    EXPECT_EQ(image.pixelColor(32, 32).alpha(), 0) << "the transparent corner stays transparent";

    // Every visible pixel lies between the ramp's ends; black lands near the dark end, mid-grey in the middle and
    // white near the light end (contrast and the mono film response move them a little).
    const Rgb low{std::min(row.dark.red, row.light.red), std::min(row.dark.green, row.light.green),
                  std::min(row.dark.blue, row.light.blue)};
    const Rgb high{std::max(row.dark.red, row.light.red), std::max(row.dark.green, row.light.green),
                   std::max(row.dark.blue, row.light.blue)};
    // Every seventh pixel is sampled to keep the loop short.
    for (int y = 0; y < 512; y += 7) {
        for (int x = 0; x < 512; x += 7) {
            const QColor pixel = image.pixelColor(x, y);
            // Edge pixels that are partly transparent are skipped; only fully opaque pixels are
            // held to the ramp.
            if (pixel.alpha() != 255)
                continue;
            ASSERT_GE(pixel.red(), low.red * 255 - 2) << x << "," << y;
            ASSERT_LE(pixel.red(), high.red * 255 + 2) << x << "," << y;
            ASSERT_GE(pixel.green(), low.green * 255 - 2) << x << "," << y;
            ASSERT_LE(pixel.green(), high.green * 255 + 2) << x << "," << y;
            ASSERT_GE(pixel.blue(), low.blue * 255 - 2) << x << "," << y;
            ASSERT_LE(pixel.blue(), high.blue * 255 + 2) << x << "," << y;
        }
    }
    // The largest per-channel difference between the ends, in 0…255. For example, sakura gives
    // green (0.86 − 0.25) × 255 ≈ 155.6.
    const double span = 255
                        * std::max({std::abs(row.light.red - row.dark.red), std::abs(row.light.green - row.dark.green),
                                    std::abs(row.light.blue - row.dark.blue)});
    // Row 400 lies below the transparent quarter. Canvas x = 0 comes from black source pixels, x =
    // 256 from about grey 127, and x = 511 from white. The middle pixel is held to a tighter
    // tolerance than the two ends.
    EXPECT_LE(distance(image.pixelColor(0, 400), row.dark), span * 0.08 + 2);
    EXPECT_LE(distance(image.pixelColor(256, 400), onRamp(row, 0.5)), span * 0.03 + 2);
    EXPECT_LE(distance(image.pixelColor(511, 400), row.light), span * 0.08 + 2);
}

// gtest names each instance after its raw value, such as palette_matcha.
INSTANTIATE_TEST_SUITE_P(AllStyles, IconStyleRenderTest, ::testing::ValuesIn(styleCases),
                         [](const auto &info) { return std::string(info.param.rawValue); });

TEST(IconStyleRenderCoverageTest, TheTableCoversEveryStyle)
{
    // The table needs one row per style, in the same order as allIconStyles, or some styles would
    // go unchecked.
    ASSERT_EQ(std::size(styleCases), size_t(allIconStyles().size()));
    for (qsizetype index = 0; index < allIconStyles().size(); ++index)
        EXPECT_EQ(styleCases[index].style, allIconStyles()[index]);
}

class IconStyleEngineTest : public IconTesting::HostRootTest
{
protected:
    QString cache() const { return temp.filePath(QStringLiteral("config/style_cache")); }

    BerthixIconStyleEngine engine;
};

// Mono shares silver ash's ramp ends in the table, so this test tells the two styles apart by
// their lower contrast.
TEST_F(IconStyleEngineTest, MonoIsAFlatterSilverAshRender)
{
    const BerthixDockApp app = exampleApp(temp.filePath(QStringLiteral("Example.app")));
    const std::optional<QImage> mono = engine.previewImage(BerthixIconStyleID::mono, app, rampPicture());
    const std::optional<QImage> silverAsh = engine.previewImage(BerthixIconStyleID::silverAsh, app, rampPicture());
    ASSERT_TRUE(mono && silverAsh);

    // At the black end, mono is lighter than silver ash; at the white end, it is darker.
    EXPECT_GT(mono->pixelColor(0, 400).red(), silverAsh->pixelColor(0, 400).red());
    EXPECT_LT(mono->pixelColor(511, 400).red(), silverAsh->pixelColor(511, 400).red());
}

TEST_F(IconStyleEngineTest, CentresAPictureThatIsNotSquare)
{
    QImage wide(1024, 512, QImage::Format_ARGB32);
    // Every pixel of the 1024 × 512 picture is opaque, so after scaling to 512 × 256 only the
    // centred band from y 128 to 383 has alpha.
    wide.fill(Qt::white);
    const std::optional<QString> path =
        engine.render(BerthixIconStyleID::sakura, exampleApp(temp.filePath(QStringLiteral("Example.app"))),
                      encoded(wide, "png"), cache());
    ASSERT_TRUE(path);

    const QImage image(*path);
    // Rows 127/128 and 383/384 sit on each side of the band's edges, and the columns span the full
    // width.
    for (int y : {0, 127, 128, 255, 383, 384, 511}) {
        for (int x : {0, 255, 511})
            EXPECT_EQ(image.pixelColor(x, y).alpha(), y >= 128 && y < 384 ? 255 : 0) << x << "," << y;
    }
}

TEST_F(IconStyleEngineTest, NamesTheFileAfterTheBundleIdentifierWithoutTouchingTheDisk)
{
    const BerthixDockApp app =
        exampleApp(temp.filePath(QStringLiteral("Tools.app")), QStringLiteral("com.example/tools.App"));

    EXPECT_EQ(engine.renderedIconURL(BerthixIconStyleID::matcha, app, cache()),
              cache() + QStringLiteral("/renderer-v4/palette_matcha/com-example-tools-App.png"));
    // A trailing slash on the cache path yields the same file path, with no doubled separator.
    EXPECT_EQ(engine.renderedIconURL(BerthixIconStyleID::matcha, app, cache() + QLatin1Char('/')),
              cache() + QStringLiteral("/renderer-v4/palette_matcha/com-example-tools-App.png"));
    // renderedIconURL only computes the path; it creates neither the directory nor the file.
    EXPECT_FALSE(QFileInfo::exists(cache()));
}

TEST_F(IconStyleEngineTest, PreviewsWithoutCacheRenderInMemoryOnly)
{
    const QString bundle = createBundle(QStringLiteral("Example"), QStringLiteral("com.example.App"), Qt::white);
    const BerthixDockApp app = exampleApp(bundle);
    const QStringList before = filesUnder(temp.path());

    const std::optional<QImage> fromData =
        engine.previewImage(BerthixIconStyleID::deepOcean, app, encoded(solidImage(Qt::black, 64), "png"));
    // With no data, the preview falls back to the bundle's white icon, which lets the two previews
    // be told apart by lightness.
    const std::optional<QImage> fromBundle = engine.previewImage(BerthixIconStyleID::deepOcean, app, std::nullopt);

    ASSERT_TRUE(fromData && fromBundle);
    EXPECT_EQ(fromData->size(), QSize(512, 512));
    // The preview has a device pixel ratio of 1, so its 512-pixel size is its real pixel size.
    EXPECT_EQ(fromData->devicePixelRatio(), 1.0);
    EXPECT_LT(IconTesting::centreColour(*fromData).lightness(), IconTesting::centreColour(*fromBundle).lightness())
        << "the black source data is used, the white bundle icon without it";
    // Compared with the listing taken before either preview, to show that neither one wrote a
    // file.
    EXPECT_EQ(filesUnder(temp.path()), before);
}

TEST_F(IconStyleEngineTest, SourceDataThatIsNoImageFallsBackToTheApplicationsIcon)
{
    const QString bundle = createBundle(QStringLiteral("Example"), QStringLiteral("com.example.App"), Qt::white);
    const BerthixDockApp app = exampleApp(bundle);

    const std::optional<QString> path =
        engine.render(BerthixIconStyleID::amberDusk, app, QByteArray("not an image"), cache());
    const std::optional<QImage> expected = engine.previewImage(BerthixIconStyleID::amberDusk, app, std::nullopt);

    ASSERT_TRUE(path && expected);
    EXPECT_EQ(QImage(*path).convertToFormat(QImage::Format_ARGB32), expected->convertToFormat(QImage::Format_ARGB32));
}

TEST_F(IconStyleEngineTest, ACachedPreviewIsTheRenderedFilesPicture)
{
    const BerthixDockApp app = exampleApp(temp.filePath(QStringLiteral("Example.app")));
    const QByteArray source = encoded(solidImage(Qt::gray, 64), "png");

    // Given a cache, previewImage also writes the rendered file there, as the next check shows.
    const std::optional<QImage> preview = engine.previewImage(BerthixIconStyleID::obsidian, app, source, cache());

    ASSERT_TRUE(preview);
    EXPECT_TRUE(QFileInfo::exists(engine.renderedIconURL(BerthixIconStyleID::obsidian, app, cache())));
    // The cached preview must match, pixel for pixel, a preview rendered in memory from the same
    // source.
    EXPECT_EQ(preview->convertToFormat(QImage::Format_ARGB32),
              engine.previewImage(BerthixIconStyleID::obsidian, app, source)->convertToFormat(QImage::Format_ARGB32));
}

TEST_F(IconStyleEngineTest, AFailedWriteGivesNoPathAndIsRecorded)
{
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scoped(sink);
    // A file where the renderer's folder should be: no folder can be made below it.
    temp.createFile(QStringLiteral("config/style_cache/renderer-v4"), "in the way");

    const std::optional<QString> path =
        engine.render(BerthixIconStyleID::matcha, exampleApp(temp.filePath(QStringLiteral("Example.app"))),
                      encoded(solidImage(Qt::gray), "png"), cache());

    // A render that cannot write its file gives no path, rather than a path to a file that does
    // not exist.
    EXPECT_EQ(path, std::nullopt);
    const QList<QZDiagnosticEvent> events =
        sink->events(QStringLiteral("berthix.icon"), QStringLiteral("style_cache.failed"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().level, QZDiagnosticLevel::failure);
    // The failure is recorded without an operation ID.
    EXPECT_EQ(events.first().operationID, std::nullopt);
    EXPECT_EQ(events.first().fields,
              (QZDiagnosticFields{
                  {QStringLiteral("failure"), QZDiagnosticFieldValue::text(QStringLiteral("file_write_failed"))}}));
}

TEST_F(IconStyleEngineTest, TellsCacheFilesFromOtherPaths)
{
    const struct
    {
        QString path;
        bool inside;
    } rows[] = {
        {cache() + QStringLiteral("/renderer-v4/palette_matcha/com-example-App.png"), true},
        {cache() + QStringLiteral("/renderer-v4/./palette_matcha/../palette_matcha/a.png"), true},
        {cache(), false},
        {cache() + QLatin1Char('/'), false},
        {cache() + QStringLiteral("_old/renderer-v4/palette_matcha/com-example-App.png"), false},
        {cache() + QStringLiteral("/../elsewhere.png"), false},
    };
    // Only paths strictly below the cache count, judged after resolving "." and "..". The cache
    // itself does not count, and neither does a sibling whose name merely starts with the cache
    // path, such as style_cache_old.
    for (const auto &row : rows)
        EXPECT_EQ(engine.isStyleCachePath(row.path, cache()), row.inside) << row.path.toStdString();
}

TEST_F(IconStyleEngineTest, ParallelRendersAgreeWithARenderAlone)
{
    const BerthixDockApp app = exampleApp(temp.filePath(QStringLiteral("Example.app")));
    const QByteArray source = rampPicture(256);
    // Both the thread windows and the checks below walk this one list.
    const QList<BerthixIconStyleID> &styles = allIconStyles();
    constexpr int threadCount = 8;
    // Each thread renders a window of four styles that overlaps its neighbour's, so that every file is written by
    // two threads at once while the others share the engine.
    constexpr int stylesPerThread = 4;
    struct Outcome
    {
        BerthixIconStyleID style;
        std::optional<QString> path;
        std::optional<QImage> preview;
    };
    // Each thread appends only to its own inner vector, so the threads never write to the same
    // vector.
    std::vector<std::vector<Outcome>> outcomes(threadCount);

    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        threads.emplace_back([&, thread] {
            for (int step = 0; step < stylesPerThread; ++step) {
                // Thread t takes style indices 2t to 2t + 3, wrapping around the list. With the
                // table's sixteen styles, thread 7 takes 14, 15, 0 and 1, and every style falls to
                // exactly two threads.
                const BerthixIconStyleID style = styles[(thread * 2 + step) % styles.size()];
                outcomes[thread].push_back(
                    {style, engine.render(style, app, source, cache()), engine.previewImage(style, app, source)});
            }
        });
    }
    // Every thread is joined before any outcome is read.
    for (std::thread &thread : threads)
        thread.join();

    for (const BerthixIconStyleID style : styles) {
        // A preview rendered with no other threads running, which is what every result below must
        // equal.
        const QImage alone =
            engine.previewImage(style, app, source).value_or(QImage()).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(alone.isNull());
        const QString expectedPath = engine.renderedIconURL(style, app, cache());
        // The file left on disk must equal the lone render, whichever thread's write finished
        // last.
        EXPECT_EQ(QImage(expectedPath).convertToFormat(QImage::Format_ARGB32), alone) << toRaw(style).toStdString();
        EXPECT_FALSE(engine.requiresRegeneration(expectedPath, style, app, cache()))
            << "the index holds the record of the file that stands";
        for (const std::vector<Outcome> &ofThread : outcomes) {
            for (const Outcome &outcome : ofThread) {
                if (outcome.style != style)
                    continue;
                // Every thread that rendered the style must have got the same path and the same
                // picture.
                EXPECT_EQ(outcome.path, expectedPath);
                ASSERT_TRUE(outcome.preview);
                EXPECT_EQ(outcome.preview->convertToFormat(QImage::Format_ARGB32), alone);
            }
        }
    }
}

} // namespace
