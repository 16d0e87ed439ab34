/*
 * Restyles application icons by fitting them to a fixed canvas and grading them, and keeps the
 * results as PNG files in a per-directory render cache. A file is reused only when that
 * directory's artifact index confirms it still matches the application's sources. render picks the
 * output path, tries a lookup that needs only file metadata, then resolves and fingerprints a
 * picture for a full lookup, and only then renders, writes and records. Index stores open lazily,
 * one per standardised directory, and are shared across threads under one mutex; a directory whose
 * index fails to open is remembered and never retried. Failures become diagnostics and absent
 * results, not exceptions.
 */
#include "BerthixIconStyleEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>
#include <BerthixSystem/Icons/BerthixIconStyleArtifactStore.h>
#include <BerthixSystem/Icons/BerthixIconStyleEngineFingerprints.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconStyleFilters.h>
#include <BerthixSystem/Icons/StandardizedPath.h>
#include <HostPlatform/AtomicFile.h>

using BerthixSystem::isPathInside;
using BerthixSystem::standardizedPath;
namespace IconImages = BerthixSystem::IconImages;
namespace IconStyleFilters = BerthixSystem::IconStyleFilters;
namespace IconStyleFingerprints = BerthixSystem::IconStyleFingerprints;
using IconStyleFilters::FilterColour;

namespace {

// The side passed to fittedCanvas for every style, mono included.
constexpr int canvasSide = 512;
// Part of every cache path and index record: files of an older rendering are neither found nor reused.
constexpr QLatin1String rendererVersion("renderer-v4");

// The one treatment of every palette style: a dark and a light colour for the ramp, and the contrast of the
// greyscale picture laid on it.
struct BerthixPaletteGrade
{
    FilterColour dark;
    FilterColour light;
    double contrast;
};

// silverAsh and mono reach the grey grade after the switch, so mono's final grade is silverAsh's.
// Any style without a case here also gets that grey.
BerthixPaletteGrade paletteGrade(BerthixIconStyleID style)
{
    switch (style) {
    case BerthixIconStyleID::roseGold:
        return {{0.42, 0.24, 0.27}, {0.95, 0.78, 0.68}, 1.03};
    case BerthixIconStyleID::arcticMist:
        return {{0.31, 0.45, 0.56}, {0.86, 0.94, 0.96}, 0.92};
    case BerthixIconStyleID::obsidian:
        return {{0.08, 0.09, 0.10}, {0.52, 0.54, 0.55}, 1.15};
    case BerthixIconStyleID::sakura:
        return {{0.56, 0.25, 0.38}, {1.00, 0.86, 0.91}, 0.94};
    case BerthixIconStyleID::amberDusk:
        return {{0.42, 0.22, 0.05}, {1.00, 0.78, 0.35}, 1.08};
    case BerthixIconStyleID::deepOcean:
        return {{0.02, 0.20, 0.28}, {0.36, 0.76, 0.78}, 1.12};
    case BerthixIconStyleID::matcha:
        return {{0.24, 0.34, 0.12}, {0.77, 0.85, 0.56}, 0.98};
    case BerthixIconStyleID::lavenderHaze:
        return {{0.29, 0.22, 0.43}, {0.81, 0.74, 0.90}, 0.98};
    case BerthixIconStyleID::midnightBlue:
        return {{0.04, 0.08, 0.24}, {0.40, 0.53, 0.76}, 1.12};
    case BerthixIconStyleID::darkLuxe:
        return {{0.05, 0.05, 0.06}, {0.46, 0.39, 0.45}, 1.18};
    case BerthixIconStyleID::coralPeach:
        return {{0.55, 0.18, 0.14}, {1.00, 0.70, 0.55}, 1.03};
    case BerthixIconStyleID::lilacDream:
        return {{0.38, 0.28, 0.53}, {0.90, 0.83, 0.98}, 0.93};
    case BerthixIconStyleID::tiffanyMint:
        return {{0.04, 0.39, 0.37}, {0.58, 0.90, 0.83}, 1.03};
    case BerthixIconStyleID::berryWine:
        return {{0.35, 0.07, 0.18}, {0.82, 0.43, 0.58}, 1.10};
    case BerthixIconStyleID::silverAsh:
    case BerthixIconStyleID::mono:
        break;
    }
    return {{0.27, 0.30, 0.33}, {0.91, 0.93, 0.95}, 0.98};
}

// Removes all colour and applies the grade's contrast first, then maps the greyscale onto the ramp
// from the dark to the light colour.
QImage graded(QImage canvas, BerthixIconStyleID style)
{
    const BerthixPaletteGrade grade = paletteGrade(style);
    canvas = IconStyleFilters::colorControls(std::move(canvas), {.saturation = 0, .contrast = grade.contrast});
    return IconStyleFilters::falseColor(std::move(canvas), grade.dark, grade.light);
}

// Absent when the source cannot be fitted to the canvas; render passes that on as a failed render
// and writes nothing.
std::optional<QImage> renderPalette(const QImage &source, BerthixIconStyleID style)
{
    std::optional<QImage> canvas = IconStyleFilters::fittedCanvas(source, canvasSide);
    if (!canvas)
        return std::nullopt;
    return graded(std::move(*canvas), style);
}

// A silver-ash render of the black-and-white picture. The black-and-white pass maps premultiplied pixels linearly,
// so it gives the same picture before or after the canvas is fitted; after, it works on the fixed canvas instead
// of on every pixel of a large source.
std::optional<QImage> renderMono(const QImage &source)
{
    std::optional<QImage> canvas = IconStyleFilters::fittedCanvas(source, canvasSide);
    if (!canvas)
        return std::nullopt;
    return graded(IconStyleFilters::photoEffectMono(std::move(*canvas)), BerthixIconStyleID::silverAsh);
}

// Only mono takes the extra black-and-white pass. Every other style, silverAsh included, goes
// straight to its palette grade.
std::optional<QImage> styledImage(BerthixIconStyleID style, const QImage &source)
{
    return style == BerthixIconStyleID::mono ? renderMono(source) : renderPalette(source, style);
}

// Logs under the category berthix.icon with a single failure field. Callers only see an absent
// result, so this event is the one trace of the cause.
void recordCacheFailure(QZDiagnosticLevel level, const QString &name, const QString &failure)
{
    QZDiagnosticEvent event;
    event.level = level;
    event.category = QStringLiteral("berthix.icon");
    event.name = name;
    event.fields.insert(QStringLiteral("failure"), QZDiagnosticFieldValue::text(failure));
    QZDiagnosticRuntime::recorder().record(event);
}

// Adds a separator only when the directory lacks a trailing one: "/c" and "/c/" joined with
// "a.png" both give "/c/a.png". Nothing else is normalised.
QString joinedPath(const QString &directory, const QString &component)
{
    if (directory.endsWith(QLatin1Char('/')))
        return directory + component;
    return directory + QLatin1Char('/') + component;
}

} // namespace

BerthixIconStyleEngine::BerthixIconStyleEngine() = default;

BerthixIconStyleEngine::~BerthixIconStyleEngine() = default;

// Two lookups guard the render. Without source data, a metadata-only check may return the file
// before any picture is resolved. Otherwise, or after that miss, the picture is found and
// fingerprinted so the full descriptor can be checked.
std::optional<QString> BerthixIconStyleEngine::render(BerthixIconStyleID style, const BerthixDockApp &app,
                                                      const std::optional<QByteArray> &sourceImageData,
                                                      const QString &cacheDirectory) const
{
    // Failures to create the folders show as a failed write below.
    QDir().mkpath(cacheDirectory);
    // The output's parent is the renderer-version and style subdirectory, which mkpath on the
    // cache directory alone does not create.
    const QString output = renderedIconURL(style, app, cacheDirectory);
    QDir().mkpath(QFileInfo(output).path());

    std::optional<QImage> picture;
    std::optional<QString> contentFingerprint;
    // With source data the metadata-only lookup is skipped even when the data does not decode.
    // Decodable data is fingerprinted from its raw bytes; undecodable data leaves picture and
    // fingerprint unset and falls to the resolver below.
    if (sourceImageData) {
        picture = IconImages::load(*sourceImageData);
        if (picture)
            contentFingerprint = IconStyleFingerprints::stableFingerprint(*sourceImageData);
    } else if (const std::shared_ptr<BerthixIconStyleArtifactStore> store = artifactStore(cacheDirectory)) {
        // Without source data a current file is found from file metadata alone, before any picture is decoded.
        if (store->cachedArtifactURL(artifactDescriptor(style, app, std::nullopt), output))
            return output;
    }
    // The resolver's icon is fingerprinted through its TIFF encoding. When that encoding fails,
    // the descriptor carries no content fingerprint, and the lookup then compares metadata only.
    if (!picture) {
        picture = BerthixIconResolver::icon(app);
        if (const std::optional<QByteArray> tiff = IconImages::tiffRepresentation(*picture))
            contentFingerprint = IconStyleFingerprints::stableFingerprint(*tiff);
    }

    // Either opens the store on its first use or returns the shared instance kept in the map, so
    // fetching it again here is cheap.
    const BerthixIconStyleArtifactDescriptor descriptor = artifactDescriptor(style, app, contentFingerprint);
    const std::shared_ptr<BerthixIconStyleArtifactStore> store = artifactStore(cacheDirectory);
    // When the descriptor has a content fingerprint, it must match as well. New source bytes
    // therefore force a render even when the application's files are unchanged.
    if (store && store->cachedArtifactURL(descriptor, output))
        return output;

    const std::optional<QByteArray> png = renderPNGData(style, *picture);
    if (!png)
        return std::nullopt;
    // The write is atomic, so a reader of the path sees either the previous file or the complete
    // new one.
    try {
        HostPlatform::writeFileAtomically(output, *png);
    } catch (const HostPlatform::AtomicFileError &) {
        recordCacheFailure(QZDiagnosticLevel::failure, QStringLiteral("style_cache.failed"),
                           QStringLiteral("file_write_failed"));
        return std::nullopt;
    }
    // Without a store the file is still returned. No later lookup can find it, though, so every
    // call for this directory renders again.
    if (store) {
        try {
            store->record(output, descriptor);
        } catch (const std::exception &) {
            // The file stands; without its record the next lookup misses and renders again.
        }
    }
    return output;
}

// Decodes the file that render wrote or reused, so the preview is exactly what the cache holds.
// Absent if render failed or the file does not decode.
std::optional<QImage> BerthixIconStyleEngine::previewImage(BerthixIconStyleID style, const BerthixDockApp &app,
                                                           const std::optional<QByteArray> &sourceImageData,
                                                           const QString &cacheDirectory) const
{
    const std::optional<QString> path = render(style, app, sourceImageData, cacheDirectory);
    if (!path)
        return std::nullopt;
    return IconImages::load(*path);
}

// Uses the metadata-only descriptor, so no picture is needed for the check. Without an index it
// answers absent instead of trusting the file, unlike requiresRegeneration.
std::optional<QImage> BerthixIconStyleEngine::cachedPreviewImage(BerthixIconStyleID style, const BerthixDockApp &app,
                                                                 const QString &cacheDirectory) const
{
    const QString output = renderedIconURL(style, app, cacheDirectory);
    const std::shared_ptr<BerthixIconStyleArtifactStore> store = artifactStore(cacheDirectory);
    if (!store || !store->cachedArtifactURL(artifactDescriptor(style, app, std::nullopt), output))
        return std::nullopt;
    std::optional<QImage> image = IconImages::load(output);
    // An unreadable file would otherwise keep matching its record; removed, the next render writes it anew.
    if (!image)
        QFile::remove(output);
    return image;
}

// Touches neither the cache directory nor any index, and its source fallback differs from
// render's.
std::optional<QImage> BerthixIconStyleEngine::previewImage(BerthixIconStyleID style, const BerthixDockApp &app,
                                                           const std::optional<QByteArray> &sourceImageData) const
{
    return renderImage(style, app, sourceImageData);
}

bool BerthixIconStyleEngine::isStyleCachePath(const QString &path, const QString &cacheDirectory) const
{
    return isPathInside(path, cacheDirectory);
}

// Checks in rising cost: the configured path against the expected one, both standardised; then
// whether the file exists; then the index record. A configured path under another renderer version
// differs from the output and returns true at once.
bool BerthixIconStyleEngine::requiresRegeneration(const QString &configuredIconPath, BerthixIconStyleID style,
                                                  const BerthixDockApp &app, const QString &cacheDirectory) const
{
    const QString output = renderedIconURL(style, app, cacheDirectory);
    if (standardizedPath(configuredIconPath) != standardizedPath(output))
        return true;
    if (!QFileInfo::exists(output))
        return true;
    const std::shared_ptr<BerthixIconStyleArtifactStore> store = artifactStore(cacheDirectory);
    // Without an index there is nothing to check the file against: it is trusted.
    if (!store)
        return false;
    return !store->cachedArtifactURL(artifactDescriptor(style, app, std::nullopt), output);
}

// For bundle identifier com.example.App this gives <cacheDirectory>/renderer-v4/<style raw
// value>/com-example-App.png. Replacing "/" keeps the identifier a single path component.
QString BerthixIconStyleEngine::renderedIconURL(BerthixIconStyleID style, const BerthixDockApp &app,
                                                const QString &cacheDirectory) const
{
    QString fileName = app.bundleID();
    fileName.replace(QLatin1Char('.'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
    return joinedPath(cacheDirectory, rendererVersion + QLatin1Char('/') + toRaw(style) + QLatin1Char('/') + fileName
                                          + QStringLiteral(".png"));
}

// The lock is held while a store opens, so two threads asking for a new directory open it once:
// the second waits, then finds it in the map. The map and the failure set key on the standardised
// path, while the store is built from the directory as given.
std::shared_ptr<BerthixIconStyleArtifactStore> BerthixIconStyleEngine::artifactStore(
    const QString &cacheDirectory) const
{
    const QString key = standardizedPath(cacheDirectory);
    const QMutexLocker locker(&m_artifactStoreLock);
    if (const auto open = m_artifactStores.constFind(key); open != m_artifactStores.cend())
        return *open;
    if (m_unavailableArtifactStorePaths.contains(key))
        return nullptr;
    try {
        auto store = std::make_shared<BerthixIconStyleArtifactStore>(cacheDirectory);
        m_artifactStores.insert(key, store);
        return store;
    } catch (const std::exception &) {
        // Remembered so a directory whose index fails costs one open attempt and one diagnostic
        // for the engine's life, not one per call.
        m_unavailableArtifactStorePaths.insert(key);
        recordCacheFailure(QZDiagnosticLevel::degraded, QStringLiteral("style_cache.index_unavailable"),
                           QStringLiteral("database_open_failed"));
        return nullptr;
    }
}

// Paths are standardised so that different spellings of the same application match its record. An
// application without an icon path records an empty one. The quick fingerprint reads file metadata
// anew on every call.
BerthixIconStyleArtifactDescriptor BerthixIconStyleEngine::artifactDescriptor(
    BerthixIconStyleID style, const BerthixDockApp &app, const std::optional<QString> &sourceContentFingerprint) const
{
    BerthixIconStyleArtifactDescriptor descriptor;
    descriptor.rendererVersion = rendererVersion;
    descriptor.style = style;
    descriptor.bundleID = app.bundleID();
    descriptor.appPath = standardizedPath(app.path());
    descriptor.iconPath = app.iconPath() ? standardizedPath(*app.iconPath()) : QString();
    descriptor.sourceQuickFingerprint = IconStyleFingerprints::sourceQuickFingerprint(app);
    descriptor.sourceContentFingerprint = sourceContentFingerprint;
    return descriptor;
}

// Absent when styling fails or when PNG encoding yields nothing; render then writes no file.
std::optional<QByteArray> BerthixIconStyleEngine::renderPNGData(BerthixIconStyleID style,
                                                                const QImage &sourceImage) const
{
    const std::optional<QImage> styled = styledImage(style, sourceImage);
    if (!styled)
        return std::nullopt;
    return IconImages::pngRepresentation(*styled);
}

// Tries, in order, the decoded source data, the picture at the application's file-backed override
// path and the application's default icon. Each one is tried only when the previous gave no
// picture.
std::optional<QImage> BerthixIconStyleEngine::renderImage(BerthixIconStyleID style, const BerthixDockApp &app,
                                                          const std::optional<QByteArray> &sourceImageData) const
{
    std::optional<QImage> picture;
    if (sourceImageData)
        picture = IconImages::load(*sourceImageData);
    if (!picture)
        picture = BerthixIconResolver::image(BerthixIconResolver::fileBackedOverridePath(app));
    if (!picture)
        picture = BerthixIconResolver::defaultIcon(app);
    return styledImage(style, *picture);
}
