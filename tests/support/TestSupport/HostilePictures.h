#pragma once

#include <QByteArray>

// Picture files that cost far more to decode than they seem to: what someone who made a bundle, or the user, can
// hand the icon decoder. Written byte by byte, without an image library.
namespace BerthixTesting {

// A greyscale PNG `side` pixels square whose pixel data are all there but whose stream stops before its end: a
// decoder decodes every row, then fails.
QByteArray truncatedPng(int side);

// A Windows icon file of `entries` entries, each declaring `declaredSide` pixels square (0 stands for 256) and each
// pointing at the one `picture` the file holds.
QByteArray iconFileOver(const QByteArray &picture, int entries, int declaredSide);

// An Apple icon image of `entries` elements of the 128-pixel type ("ic07"), each holding `picture`.
QByteArray appleIconImageOver(const QByteArray &picture, int entries);

// A flat grey progressive JPEG `side` pixels square (a multiple of 8) written as `scans` scans: one of the DC
// coefficients, then AC scans that each say, in a few bytes, that every block has no more coefficients. Each scan
// is a walk over the whole picture for the decoder.
QByteArray progressiveJpeg(int side, int scans);

} // namespace BerthixTesting
