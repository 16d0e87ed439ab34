#pragma once

#include <QByteArray>
#include <QSize>

// What decoding a picture costs, told from its own header before anything is decoded, in pixels walked: the budget
// IconImages keeps for one file is counted in these.
namespace BerthixSystem::IconDecodingCost {

qint64 pixelsOf(const QSize &size);

// How many times decoding the picture walks over all its pixels. A JPEG is decoded scan by scan, each scan a walk
// over the whole picture: an encoder writes a dozen scans at most, each far cheaper than the decoding that follows
// them, but a file may hold thousands, and a few kilobytes of them cost seconds. Every other format is one walk.
int passes(const QByteArray &picture, const QByteArray &format);

// The picture's pixels by its header, once for each of its passes; 0 when the bytes declare no size.
qint64 declaredCost(const QByteArray &picture);

} // namespace BerthixSystem::IconDecodingCost
