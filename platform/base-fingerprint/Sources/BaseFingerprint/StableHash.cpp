/*
 * Computes the 64-bit FNV-1a hash one byte at a time and renders it as hexadecimal, either trimmed
 * or padded to 16 digits.
 */
#include "StableHash.h"

namespace BaseFingerprint {

std::uint64_t stableHash(QByteArrayView bytes)
{
    constexpr std::uint64_t offsetBasis = 0xcbf29ce484222325ULL;
    constexpr std::uint64_t prime = 0x100000001b3ULL;
    std::uint64_t hash = offsetBasis;
    for (const char byte : bytes) {
        // The cast makes bytes above 0x7f combine as 128 to 255, never sign-extended, so the hash
        // is the same whether char is signed or not.
        hash ^= static_cast<unsigned char>(byte);
        hash *= prime;
    }
    return hash;
}

QString stableHashText(QByteArrayView bytes)
{
    return QString::number(stableHash(bytes), 16);
}

QString paddedStableHashText(QByteArrayView bytes)
{
    // Width 16 with '0' fill: the hash of "10" reads "07f89207b4ba08a4" here and "7f89207b4ba08a4"
    // unpadded.
    return QStringLiteral("%1").arg(stableHash(bytes), 16, 16, QLatin1Char('0'));
}

} // namespace BaseFingerprint
