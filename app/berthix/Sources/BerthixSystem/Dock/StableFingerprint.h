#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace BerthixSystem {

// 64-bit FNV-1a over raw bytes. Fingerprints derived from it are stored on disk and recomputed by later runs,
// so the hash must never depend on the process, the platform or a library's hashing.
std::uint64_t stableHash(QByteArrayView bytes);

// The Dock's form of the stable fingerprint: the hash of the text's UTF-8 bytes as 16 lower-case hexadecimal
// digits with leading zeros.
QString stableFingerprint(const QString &text);

} // namespace BerthixSystem
