/*
 * Implements canonical text comparison. Equal strings and all-ASCII strings take fast paths that
 * skip normalisation. Other texts compare, hash and order through their NFC form, which is
 * computed on each call and then dropped. Ordering uses a remapped UTF-16 key, so it matches
 * code-point order without decoding surrogate pairs.
 */
#include "CanonicalText.h"

#include <algorithm>

namespace BerthixDomain {

bool isAscii(const QString &text)
{
    // Any unit at 0x80 or above, surrogates included, makes the text non-ASCII. An empty text
    // counts as ASCII.
    for (const QChar character : text) {
        if (character.unicode() >= 0x80)
            return false;
    }
    return true;
}

namespace {

// UTF-16 code-unit order differs from code-point order only between surrogates and the units above them;
// shifting both ranges restores code-point order without decoding pairs.
char16_t codePointOrderKey(char16_t unit)
{
    // For example, U+E000 becomes 0xD800 and a high surrogate 0xD800 becomes 0xF800. Every unit
    // from 0xE000 up therefore sorts below every surrogate, as the supplementary characters those
    // surrogates encode do in code-point order.
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    if (unit >= 0xD800)
        return static_cast<char16_t>(unit + 0x2000);
    return unit;
}

} // namespace

QString canonicalForm(const QString &text)
{
    // ASCII returns unchanged, with no normalisation.
    if (isAscii(text))
        return text;
    return text.normalized(QString::NormalizationForm_C);
}

bool textEquals(const QString &lhs, const QString &rhs)
{
    // Identical code units are equal without normalising.
    if (lhs == rhs)
        return true;
    // Two ASCII texts that differ can never be canonically equivalent, so only pairs with a
    // non-ASCII side pay for normalisation.
    if (isAscii(lhs) && isAscii(rhs))
        return false;
    return canonicalForm(lhs) == canonicalForm(rhs);
}

bool textEquals(const std::optional<QString> &lhs, const std::optional<QString> &rhs)
{
    // Two absent values are equal, and an absent value never equals a present one.
    if (lhs.has_value() != rhs.has_value())
        return false;
    return !lhs || textEquals(*lhs, *rhs);
}

bool textListsEqual(const QStringList &lhs, const QStringList &rhs)
{
    // The four-iterator std::equal also returns false for lists of different lengths.
    return std::equal(lhs.begin(), lhs.end(), rhs.begin(), rhs.end(),
                      [](const QString &a, const QString &b) { return textEquals(a, b); });
}

size_t textHash(const QString &text, size_t seed)
{
    // Hashing the NFC form keeps the hash consistent with textEquals, so equivalent keys reach the
    // same bucket.
    return qHash(canonicalForm(text), seed);
}

std::weak_ordering compareCodePoints(const QString &lhs, const QString &rhs)
{
    const QString left = canonicalForm(lhs);
    const QString right = canonicalForm(rhs);
    // Compares up to the shorter length, then by size. For example, "ab" against "abc" ties on the
    // first two units, and the shorter orders first.
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = codePointOrderKey(left.at(i).unicode());
        const char16_t b = codePointOrderKey(right.at(i).unicode());
        if (a != b)
            return a < b ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    return left.size() <=> right.size();
}

bool textMapsEqual(const TextMap<QString> &lhs, const TextMap<QString> &rhs)
{
    // Maps that share their data are equal without walking them.
    if (lhs.isSharedWith(rhs))
        return true;
    if (lhs.size() != rhs.size())
        return false;
    // Equal sizes plus every lhs key found in rhs with a textEquals value prove equality. Keys are
    // matched canonically.
    for (auto it = lhs.cbegin(); it != lhs.cend(); ++it) {
        const auto match = rhs.constFind(it.key());
        if (match == rhs.cend() || !textEquals(it.value(), match.value()))
            return false;
    }
    return true;
}

QSet<QString> plainTexts(const TextSet &texts)
{
    QSet<QString> plain;
    plain.reserve(texts.size());
    // Distinct canonical keys always have distinct plain texts, so the result has exactly as many
    // entries as the input.
    for (const CanonicalText &text : texts)
        plain.insert(text.text());
    return plain;
}

} // namespace BerthixDomain
