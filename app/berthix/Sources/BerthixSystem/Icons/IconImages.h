#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Pictures of icons come from outside (icon files the user picks, other applications' bundles, journals on disk),
// so every one is decoded here, within bounds, and never trusted to be an image.
namespace BerthixSystem::IconImages {

// The largest picture a file holds (an Apple icon image holds several sizes), or absent when the file is missing,
// is not a regular file, is larger than an image file may be, is not an image or declares a picture larger than the
// decoder accepts.
std::optional<QImage> load(const QString &path);
std::optional<QImage> load(const QByteArray &bytes);

// What judging one file cost: the pictures decoded, and the pixels counted against the file's decoding budget.
struct DecodingCost
{
    int decodes = 0;
    qint64 pixels = 0;
};
std::optional<QImage> load(const QByteArray &bytes, DecodingCost &cost);

// The picture as a TIFF image, always in one pixel format, so that two readings of the same icon give the same
// bytes. Absent for a null image.
std::optional<QByteArray> tiffRepresentation(const QImage &image);

// The picture as a PNG image; absent for a null image or when it cannot be encoded.
std::optional<QByteArray> pngRepresentation(const QImage &image);

// The picture as an Apple icon image ("com.apple.icns"); absent when it cannot be encoded.
std::optional<QByteArray> icnsRepresentation(const QImage &image);

} // namespace BerthixSystem::IconImages
