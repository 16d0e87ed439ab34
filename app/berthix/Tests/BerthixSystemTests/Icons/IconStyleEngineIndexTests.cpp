/*
 * Checks how BerthixIconStyleEngine reuses files it has already rendered into a style cache, and
 * when it writes them again. Each reuse check renders once, sets the file's modification time back
 * to pastSeconds with setModified, changes one input, renders again, and asks writtenSinceMarked
 * whether the second call wrote the file. The same engine and cache directory are used for every
 * call in a test, so whatever the engine recorded about earlier renders carries into later calls.
 * Other tests cover requiresRegeneration for configured icon paths, and cachedPreviewImage for
 * files that are damaged or out of date. The last test covers a cache whose index cannot be
 * opened: every render then writes, and the failure is recorded once as a degraded diagnostic.
 */
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixDomain/DockApp.h>

#include "IconFixtures.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace {

using IconTesting::encoded;
using IconTesting::solidImage;

// A time long past, set on a rendered file so that a render that writes it again shows.
constexpr qint64 pastSeconds = 1000;

// Changes only the file's modification time. If utimensat fails, gtest records a fatal failure and
// returns from this helper, not from the calling test.
void setModified(const QString &path, qint64 seconds)
{
    // The first entry is the access time, which UTIME_OMIT leaves as it is. The second sets whole
    // seconds with zero nanoseconds, so toSecsSinceEpoch reads back exactly the value that was
    // set.
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// A file that was removed and not written again also counts as not written, because it must exist
// to pass.
bool writtenSinceMarked(const QString &path)
{
    return QFileInfo::exists(path) && QFileInfo(path).lastModified().toSecsSinceEpoch() != pastSeconds;
}

// Pictures of two different colours give different bytes, which the engine treats as changed
// source data.
QByteArray picture(const QColor &colour)
{
    return encoded(solidImage(colour, 64), "png");
}

class IconStyleEngineIndexTest : public IconTesting::HostRootTest
{
protected:
    // This directory is not created here; the engine's first render makes it.
    QString cache() const { return temp.filePath(QStringLiteral("config/style_cache")); }

    // An application with its own bundle and a configured icon file.
    BerthixDockApp bundledApp(const QString &name)
    {
        // The bundle identifier is built from the name, so apps made under different names render
        // to different cache files. The bundle's own icon is white and the configured icon file is
        // blue, which keeps the two sources apart.
        const QString bundle = createBundle(name, QStringLiteral("com.example.") + name, Qt::white);
        return app(QStringLiteral("com.example.") + name, bundle,
                   createImageFile(name + QStringLiteral("-icon.png"), Qt::blue), name);
    }

    // One engine serves every call in a test, so its record of earlier renders is what the reuse
    // checks rely on.
    BerthixIconStyleEngine engine;
};

struct ReuseCase
{
    const char *name;
    // What changes between the first render (with grey source data) and the second.
    std::function<void(const BerthixDockApp &app, const QString &output)> change;
    // std::nullopt passes no source data to the second render.
    std::optional<QByteArray> secondSourceData;
    // Whether the second render must write the file again.
    bool rendersAgain;
};

// Makes gtest print the row's name in failure messages instead of its raw bytes.
void PrintTo(const ReuseCase &row, std::ostream *out)
{
    *out << row.name;
}

// The change for rows where only the source data differs between the two renders.
void unchanged(const BerthixDockApp &, const QString &) {}

class IconStyleReuseTest
    : public IconStyleEngineIndexTest
    , public ::testing::WithParamInterface<ReuseCase>
{
};

TEST_P(IconStyleReuseTest, ReusesTheRenderedFileOnlyWhileItsSourcesAreUnchanged)
{
    const ReuseCase &row = GetParam();
    const BerthixDockApp app = bundledApp(QStringLiteral("Example"));
    // The first render always uses grey source data. The rows' second-render data is compared
    // against this grey picture.
    const std::optional<QString> first = engine.render(BerthixIconStyleID::matcha, app, picture(Qt::gray), cache());
    ASSERT_TRUE(first);
    // Marked before the change is applied, so that a rewrite shows up as a modification time other
    // than pastSeconds.
    setModified(*first, pastSeconds);

    row.change(app, *first);
    const std::optional<QString> second = engine.render(BerthixIconStyleID::matcha, app, row.secondSourceData, cache());

    // The path matches in every row because it depends only on the style, the app and the cache.
    EXPECT_EQ(second, first);
    EXPECT_EQ(writtenSinceMarked(*first), row.rendersAgain);
    // Whatever was rendered last is recorded: the same request again writes nothing.
    setModified(*first, pastSeconds);
    EXPECT_EQ(engine.render(BerthixIconStyleID::matcha, app, row.secondSourceData, cache()), first);
    // The second render's inputs must have been recorded, even in rows where that render wrote
    // nothing.
    EXPECT_FALSE(writtenSinceMarked(*first));
}

// Giving no data counts as unchanged, while darker data counts as changed. Info.plist is set to
// time 2000 and the icon file to time 3000; both differ from the times recorded at the first
// render, so each triggers a rewrite.
INSTANTIATE_TEST_SUITE_P(
    Changes, IconStyleReuseTest,
    ::testing::Values(ReuseCase{"sameSourceData", unchanged, picture(Qt::gray), false},
                      ReuseCase{"noSourceData", unchanged, std::nullopt, false},
                      ReuseCase{"otherSourceData", unchanged, picture(Qt::darkGray), true},
                      ReuseCase{"infoPlistTouched",
                                [](const BerthixDockApp &app, const QString &) {
                                    // The path is joined to app.path() in the same way the
                                    // bundle's Info.plist is reached in the other tests.
                                    setModified(app.path() + QStringLiteral("/Contents/Info.plist"), 2000);
                                },
                                picture(Qt::gray), true},
                      ReuseCase{"iconFileChanged",
                                [](const BerthixDockApp &app, const QString &) { setModified(*app.iconPath(), 3000); },
                                std::nullopt, true},
                      ReuseCase{"renderedFileRemoved",
                                [](const BerthixDockApp &, const QString &output) { QFile::remove(output); },
                                picture(Qt::gray), true}),
    [](const auto &info) { return std::string(info.param.name); });

// requiresRegeneration compares a configured icon path against the engine's record for the style,
// the app and the cache.
TEST_F(IconStyleEngineIndexTest, AConfiguredIconNeedsRenderingWhenItIsNotTheCurrentFile)
{
    const struct
    {
        const char *name;
        // Gives the configured path after the render, changing what the row is about.
        std::function<QString(const BerthixDockApp &app, const QString &output)> configured;
        bool requiresRegeneration;
    } rows[] = {
        {"theRenderedFile", [](const BerthixDockApp &, const QString &output) { return output; }, false},
        {"theRenderedFileThroughDots",
         [this](const BerthixDockApp &, const QString &output) -> QString {
             // The "." and ".." components resolve back to the rendered file. Expecting false here
             // means the engine compares paths after resolving such components.
             return cache() + QStringLiteral("/./renderer-v4/palette_sakura/../palette_sakura/")
                    + QFileInfo(output).fileName();
         },
         false},
        {"anotherFile", [](const BerthixDockApp &app, const QString &) { return *app.iconPath(); }, true},
        {"bundleUpdated",
         [](const BerthixDockApp &app, const QString &output) {
             setModified(app.path() + QStringLiteral("/Contents/Info.plist"), 2000);
             return output;
         },
         true},
        {"renderedFileMissing",
         [](const BerthixDockApp &, const QString &output) {
             QFile::remove(output);
             return output;
         },
         true},
    };
    // Each row gets its own app named after the row, so no row's render is already cached from an
    // earlier row.
    for (const auto &row : rows) {
        const BerthixDockApp app = bundledApp(QLatin1String(row.name));
        // With no source data, the render draws from the app's own icons.
        const std::optional<QString> output = engine.render(BerthixIconStyleID::sakura, app, std::nullopt, cache());
        ASSERT_TRUE(output) << row.name;
        const QString configured = row.configured(app, *output);
        EXPECT_EQ(engine.requiresRegeneration(configured, BerthixIconStyleID::sakura, app, cache()),
                  row.requiresRegeneration)
            << row.name;
    }
}

// cachedPreviewImage reads only the file that a render has recorded; it never renders itself.
TEST_F(IconStyleEngineIndexTest, CachedPreviewsShowOnlyCurrentReadableFiles)
{
    const BerthixDockApp app = bundledApp(QStringLiteral("Example"));
    EXPECT_FALSE(engine.cachedPreviewImage(BerthixIconStyleID::tiffanyMint, app, cache())) << "nothing rendered yet";

    const std::optional<QString> output = engine.render(BerthixIconStyleID::tiffanyMint, app, std::nullopt, cache());
    ASSERT_TRUE(output);
    const std::optional<QImage> cached = engine.cachedPreviewImage(BerthixIconStyleID::tiffanyMint, app, cache());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), QSize(512, 512));

    // Bytes of the recorded size that are no picture: the file is removed so that the next render replaces it.
    QFile file(*output);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Writes exactly file.size() bytes over the file, so its size still matches while its contents
    // no longer decode.
    file.write(QByteArray(file.size(), 'x'));
    file.close();
    EXPECT_FALSE(engine.cachedPreviewImage(BerthixIconStyleID::tiffanyMint, app, cache()));
    EXPECT_FALSE(QFileInfo::exists(*output));

    // The new render writes the file again and records it, so the next check only sees the bundle
    // change.
    ASSERT_TRUE(engine.render(BerthixIconStyleID::tiffanyMint, app, std::nullopt, cache()));
    // The new Info.plist time makes the record out of date without touching the rendered file.
    setModified(app.path() + QStringLiteral("/Contents/Info.plist"), 2000);
    EXPECT_FALSE(engine.cachedPreviewImage(BerthixIconStyleID::tiffanyMint, app, cache())) << "the bundle changed";
    EXPECT_TRUE(QFileInfo::exists(*output)) << "a file that is merely out of date stays";
}

TEST_F(IconStyleEngineIndexTest, WithoutAnIndexEveryRenderWritesAndExistingFilesAreTrusted)
{
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    const QZScopedDiagnosticSink scoped(sink);
    // SQLite refuses paths longer than 512 bytes while the file system takes them: a cache whose files can be
    // written but whose index cannot be opened.
    QStringList components;
    // Five components of 100 letters, plus four separators and "/style_cache", already exceed 512
    // bytes before the temporary directory's own path is added.
    for (const char letter : {'a', 'b', 'c', 'd', 'e'})
        components << QString(100, QLatin1Char(letter));
    const QString cache = temp.createDirectory(components.join(QLatin1Char('/')) + QStringLiteral("/style_cache"));
    const BerthixDockApp app = bundledApp(QStringLiteral("Example"));

    // Renders still succeed and land at the usual path inside this cache.
    const std::optional<QString> first = engine.render(BerthixIconStyleID::roseGold, app, picture(Qt::gray), cache);
    ASSERT_TRUE(first);
    setModified(*first, pastSeconds);
    EXPECT_EQ(engine.render(BerthixIconStyleID::roseGold, app, picture(Qt::gray), cache), first);
    EXPECT_TRUE(writtenSinceMarked(*first)) << "nothing to reuse it by";

    // With no index, there is no record to confirm a file against, so no cached preview is given.
    EXPECT_FALSE(engine.cachedPreviewImage(BerthixIconStyleID::roseGold, app, cache));
    // The rendered file exists at the expected path, and without an index it is accepted as
    // current.
    EXPECT_FALSE(engine.requiresRegeneration(*first, BerthixIconStyleID::roseGold, app, cache));
    // Obsidian was never rendered, so its expected file is missing and must be made.
    EXPECT_TRUE(engine.requiresRegeneration(engine.renderedIconURL(BerthixIconStyleID::obsidian, app, cache),
                                            BerthixIconStyleID::obsidian, app, cache));

    const QList<QZDiagnosticEvent> events =
        sink->events(QStringLiteral("berthix.icon"), QStringLiteral("style_cache.index_unavailable"));
    // The index is tried for every call above, yet only one event is expected for this directory.
    ASSERT_EQ(events.size(), 1) << "recorded once per directory";
    EXPECT_EQ(events.first().level, QZDiagnosticLevel::degraded);
    EXPECT_EQ(events.first().fields,
              (QZDiagnosticFields{
                  {QStringLiteral("failure"), QZDiagnosticFieldValue::text(QStringLiteral("database_open_failed"))}}));
}

} // namespace
