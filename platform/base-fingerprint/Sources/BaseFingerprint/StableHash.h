#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Fingerprints derived from this hash are stored on disk and compared by later runs, so it must never depend on
// the process, the platform or a library's hashing.
namespace BaseFingerprint {

// 64-bit FNV-1a over raw bytes.
std::uint64_t stableHash(QByteArrayView bytes);

// The hash in lower-case hexadecimal without leading zeros.
QString stableHashText(QByteArrayView bytes);

// The hash as 16 lower-case hexadecimal digits with leading zeros.
QString paddedStableHashText(QByteArrayView bytes);

} // namespace BaseFingerprint
