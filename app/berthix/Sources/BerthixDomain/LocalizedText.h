#pragma once

#include <QtCore/QCollator>
#include <QtCore/QCollatorSortKey>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>
#include <vector>

// How the domain orders and searches names the way the user reads them: under the user's current locale
// (QLocale's default), never under the C locale, where Qt gives up ICU's collation.
namespace BerthixDomain {

// Name order over a fixed list of names: the locale's collation, case-insensitive, so two names that differ only
// in case are not before each other either way. A name's collation key is built the first time a comparison
// needs it, so that sorts which decide mostly on other fields pay little for names.
class NameOrder
{
public:
    explicit NameOrder(QList<QString> names);

    bool before(qsizetype lhs, qsizetype rhs) const;

private:
    const QCollatorSortKey &key(qsizetype index) const;

    QCollator m_collator;
    QList<QString> m_names;
    mutable std::vector<std::optional<QCollatorSortKey>> m_keys;
};

// A search text as the user typed it, matched as a locale-aware, case-insensitive substring: white space and
// line breaks at both ends are dropped, then both sides are lower-cased for the current locale.
class LocalizedSearchQuery
{
public:
    explicit LocalizedSearchQuery(const QString &typed);

    // Nothing left after trimming: the query matches every text.
    bool isEmpty() const { return m_needle.isEmpty(); }
    bool isFoundIn(const QString &text) const;

private:
    QLocale m_locale;
    QString m_needle;
    // Plain ASCII texts can be matched without lower-casing a copy of each.
    bool m_matchesAsciiInPlace;
};

} // namespace BerthixDomain
