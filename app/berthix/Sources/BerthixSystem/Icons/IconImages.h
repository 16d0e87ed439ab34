#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

// Pictures of icons come from outside (icon files the user picks, other applications' bundles, journals on disk),
// so every one is decoded here, within bounds, and never trusted to be an image.
namespace BerthixSystem::IconImages {

// The largest picture a file holds (an Apple icon image holds several sizes), or absent when the file is missing,
// is not a regular file, is larger than an image file may be, is not an image, declares a picture larger than the
// decoder accepts, or costs more to decode than the file's budget, or when the thread's StopScope stopped.
std::optional<QImage> load(const QString &path);
std::optional<QImage> load(const QByteArray &bytes);

// What judging one file cost: the pictures decoded, and the pixels counted against the file's decoding budget.
struct DecodingCost
{
    int decodes = 0;
    qint64 pixels = 0;
};
std::optional<QImage> load(const QByteArray &bytes, DecodingCost &cost);

// While it lives, every file its thread loads gives up, absent, before its next picture once `token` stops. A job
// on a lane runs to its end whatever becomes of the load that waits for it, so a quit or an invalidation would
// otherwise wait for the rest of a file's pictures to be decoded for nobody. Scopes nest; the innermost one counts.
class StopScope
{
public:
    explicit StopScope(std::stop_token token);
    ~StopScope();
    StopScope(const StopScope &) = delete;
    StopScope &operator=(const StopScope &) = delete;

private:
    const std::stop_token m_token;
    const std::stop_token *const m_outer;
};

// While it lives, `observer` is called as each picture of any file is about to be decoded, on the thread that
// decodes it: what a road that keeps its DecodingCost to itself (an icon load on a lane) really decodes shows there.
// One observation at a time.
class DecodeObservation
{
public:
    explicit DecodeObservation(std::function<void()> observer);
    ~DecodeObservation();
    DecodeObservation(const DecodeObservation &) = delete;
    DecodeObservation &operator=(const DecodeObservation &) = delete;
};

// The picture as a TIFF image, always in one pixel format, so that two readings of the same icon give the same
// bytes. Absent for a null image.
std::optional<QByteArray> tiffRepresentation(const QImage &image);

// The picture as a PNG image; absent for a null image or when it cannot be encoded.
std::optional<QByteArray> pngRepresentation(const QImage &image);

// The picture as an Apple icon image ("com.apple.icns"); absent when it cannot be encoded.
std::optional<QByteArray> icnsRepresentation(const QImage &image);

} // namespace BerthixSystem::IconImages
