#include "LocalizedText.h"

#include <BaseLocalization/NameCollation.h>
#include <BerthixDomain/CanonicalText.h>

namespace BerthixDomain {

NameOrder::NameOrder(QList<QString> names)
    : m_collator(BaseLocalization::nameCollator())
    , m_names(std::move(names))
    , m_keys(static_cast<size_t>(m_names.size()))
{
}

bool NameOrder::before(qsizetype lhs, qsizetype rhs) const
{
    return key(lhs).compare(key(rhs)) < 0;
}

const QCollatorSortKey &NameOrder::key(qsizetype index) const
{
    std::optional<QCollatorSortKey> &slot = m_keys[static_cast<size_t>(index)];
    // Canonically equivalent spellings of a name collate alike.
    if (!slot)
        slot.emplace(m_collator.sortKey(canonicalForm(m_names.at(index))));
    return *slot;
}

LocalizedSearchQuery::LocalizedSearchQuery(const QString &typed)
    : m_needle(m_locale.toLower(canonicalForm(typed.trimmed())))
    // Every locale lower-cases ASCII letters as ASCII does except the Turkic ones ("I" becomes a dotless "ı"),
    // and case-insensitive matching folds ASCII alike; a needle beyond ASCII could fold onto ASCII letters
    // ("ſ" onto "s") where lower-casing does not.
    , m_matchesAsciiInPlace(isAscii(m_needle) && m_locale.language() != QLocale::Turkish
                            && m_locale.language() != QLocale::Azerbaijani)
{
}

bool LocalizedSearchQuery::isFoundIn(const QString &text) const
{
    if (isEmpty())
        return true;
    if (m_matchesAsciiInPlace && isAscii(text))
        return text.contains(m_needle, Qt::CaseInsensitive);
    return m_locale.toLower(canonicalForm(text)).contains(m_needle);
}

} // namespace BerthixDomain
