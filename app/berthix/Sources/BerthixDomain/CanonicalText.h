#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>

// Names, identifiers and paths reach the domain in whatever Unicode form the file system, the Dock or the
// user produced: "Café" may arrive precomposed (NFC) or decomposed (NFD). The domain keeps every text exactly
// as given, so paths round-trip byte for byte, but wherever it compares, hashes or keys texts it treats
// canonically equivalent texts as one. Everything that compares domain texts goes through this header.
namespace BerthixDomain {

// Pure ASCII is already in composed form and has no canonical equivalent other than itself.
bool isAscii(const QString &text);

// The canonically composed (NFC) form of a text; used only for comparing, never stored.
QString canonicalForm(const QString &text);

bool textEquals(const QString &lhs, const QString &rhs);
bool textEquals(const std::optional<QString> &lhs, const std::optional<QString> &rhs);
bool textListsEqual(const QStringList &lhs, const QStringList &rhs);

// Equal for canonically equivalent texts.
size_t textHash(const QString &text, size_t seed = 0);

// Unicode code-point order of the canonically composed forms: case-sensitive and not locale-aware.
std::weak_ordering compareCodePoints(const QString &lhs, const QString &rhs);

// A text as a key of hashed or ordered containers. It converts implicitly from QString so that a plain text
// looks a key up directly (`set.contains(bundleID)`, `map.value(bundleID)`).
class CanonicalText
{
public:
    CanonicalText() = default;
    CanonicalText(const QString &text)
        : m_text(text)
    {
    }
    CanonicalText(QString &&text)
        : m_text(std::move(text))
    {
    }

    // The text exactly as it was given.
    const QString &text() const { return m_text; }

    friend bool operator==(const CanonicalText &lhs, const CanonicalText &rhs)
    {
        return textEquals(lhs.m_text, rhs.m_text);
    }
    friend std::weak_ordering operator<=>(const CanonicalText &lhs, const CanonicalText &rhs)
    {
        return compareCodePoints(lhs.m_text, rhs.m_text);
    }

private:
    QString m_text;
};

inline size_t qHash(const CanonicalText &key, size_t seed = 0)
{
    return textHash(key.text(), seed);
}

using TextSet = QSet<CanonicalText>;
// The texts as they were given, for views that key plain strings.
QSet<QString> plainTexts(const TextSet &texts);
template<typename Value>
using TextMap = QHash<CanonicalText, Value>;

// Maps of text to text compare their values as texts too.
bool textMapsEqual(const TextMap<QString> &lhs, const TextMap<QString> &rhs);

} // namespace BerthixDomain

template<>
struct std::hash<BerthixDomain::CanonicalText>
{
    size_t operator()(const BerthixDomain::CanonicalText &key) const noexcept
    {
        return BerthixDomain::textHash(key.text());
    }
};
