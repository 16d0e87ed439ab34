#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

#include <BerthixDomain/IconStyle.h>

class BerthixDockApp;
class BerthixIconStyleArtifactStore;
struct BerthixIconStyleArtifactDescriptor;

// Turns an application's icon into one of the built-in icon styles: a 512 × 512 PNG with alpha in a render cache
// directory, "renderer-v4/<style raw value>/<bundle identifier with "." and "/" as "-">.png". Also answers whether
// a path is one of its cache files and whether a configured styled icon must be rendered again. A rendered file is
// reused while the style artifact index of its cache directory says that it still fits the application's sources;
// a directory whose index cannot be opened is rendered into without reuse for the engine's life.
//
// Every operation is synchronous and blocks on disk and rendering (run it on a work lane), never throws, and may
// be called from several threads at once.
class BerthixIconStyleEngine final
{
public:
    BerthixIconStyleEngine();
    ~BerthixIconStyleEngine();
    BerthixIconStyleEngine(const BerthixIconStyleEngine &) = delete;
    BerthixIconStyleEngine &operator=(const BerthixIconStyleEngine &) = delete;

    // The path of a rendered file of the style for the application, rendered now from the source data (or, when it
    // is absent or not an image, from the application's icon as the resolver finds it). Absent when the picture
    // cannot be rendered or the file cannot be written. The path is built from `cacheDirectory` as given.
    std::optional<QString> render(BerthixIconStyleID style, const BerthixDockApp &app,
                                  const std::optional<QByteArray> &sourceImageData,
                                  const QString &cacheDirectory) const;
    // `render`, then the picture of the file it names.
    std::optional<QImage> previewImage(BerthixIconStyleID style, const BerthixDockApp &app,
                                       const std::optional<QByteArray> &sourceImageData,
                                       const QString &cacheDirectory) const;
    // The picture of the rendered file when it is current for the application's sources; never renders.
    std::optional<QImage> cachedPreviewImage(BerthixIconStyleID style, const BerthixDockApp &app,
                                             const QString &cacheDirectory) const;
    // Renders in memory only: no file is written. Absent when the picture cannot be rendered.
    std::optional<QImage> previewImage(BerthixIconStyleID style, const BerthixDockApp &app,
                                       const std::optional<QByteArray> &sourceImageData) const;

    // Whether the path lies inside the cache directory (the directory itself does not).
    bool isStyleCachePath(const QString &path, const QString &cacheDirectory) const;
    // Whether the configured icon is not a current rendered file of this style and application.
    bool requiresRegeneration(const QString &configuredIconPath, BerthixIconStyleID style, const BerthixDockApp &app,
                              const QString &cacheDirectory) const;
    // Where the rendered file of the style and application lies; touches nothing on disk.
    QString renderedIconURL(BerthixIconStyleID style, const BerthixDockApp &app, const QString &cacheDirectory) const;

private:
    // The open index of the cache directory, opened at its first use; absent when it cannot be opened.
    std::shared_ptr<BerthixIconStyleArtifactStore> artifactStore(const QString &cacheDirectory) const;
    BerthixIconStyleArtifactDescriptor artifactDescriptor(BerthixIconStyleID style, const BerthixDockApp &app,
                                                          const std::optional<QString> &sourceContentFingerprint) const;
    std::optional<QByteArray> renderPNGData(BerthixIconStyleID style, const QImage &sourceImage) const;
    std::optional<QImage> renderImage(BerthixIconStyleID style, const BerthixDockApp &app,
                                      const std::optional<QByteArray> &sourceImageData) const;

    // Held only while the maps below are read or changed, an index is opened or its failure is recorded; never
    // while rendering.
    mutable QMutex m_artifactStoreLock;
    // Keyed by the standardised cache directory.
    mutable QHash<QString, std::shared_ptr<BerthixIconStyleArtifactStore>> m_artifactStores;
    // Directories whose index could not be opened; never tried again.
    mutable QSet<QString> m_unavailableArtifactStorePaths;
};
