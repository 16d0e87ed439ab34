#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace HostRoots::IconArtwork {

// The pictures of generated applications: a rounded square in the application's colour with one of a few simple
// marks, drawn without fonts so that it works in processes without a GUI platform.
enum class Mark { circle, triangle, bars, ring, diamond, grid };

QImage render(const QColor &color, Mark mark, int size = 256);

// The picture as an Apple icon image (".icns"); empty when the image format plugin is missing.
QByteArray toIcns(const QImage &image);

} // namespace HostRoots::IconArtwork
