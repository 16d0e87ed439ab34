#pragma once

#include <QtCore/QCollator>
#include <QtCore/QString>

namespace BerthixCatalog {

// The catalog's localized, case-insensitive order of names and paths, in the user's current locale (a real
// collation even where the process runs in the C locale). One instance
// per sort: a collator is cheap to use but not to make, and is not shared between threads.
class NameOrder
{
public:
    NameOrder();

    int compare(const QString &lhs, const QString &rhs) const { return m_collator.compare(lhs, rhs); }
    bool less(const QString &lhs, const QString &rhs) const { return compare(lhs, rhs) < 0; }

private:
    QCollator m_collator;
};

} // namespace BerthixCatalog
