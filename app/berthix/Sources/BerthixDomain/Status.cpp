/*
 * Builds statuses through named factories and compares them. A LocalizedStatus holds its nested
 * status through a shared pointer to const. Equality therefore walks such chains in a loop and
 * stops early once both sides reach the same shared object.
 */
#include "Status.h"

#include <BerthixDomain/CanonicalText.h>

using namespace BerthixDomain;

BerthixStatus BerthixStatus::localized(QString key, QStringList arguments)
{
    return BerthixStatus(Localized{std::move(key), std::move(arguments)});
}

BerthixStatus BerthixStatus::localizedStatus(QString key, BerthixStatus status)
{
    // The nested status is moved into a new shared object, which this wrapper and all its copies
    // point to.
    return BerthixStatus(LocalizedStatus{std::move(key), std::make_shared<const BerthixStatus>(std::move(status))});
}

BerthixStatus BerthixStatus::external(QString text)
{
    return BerthixStatus(External{std::move(text)});
}

BerthixStatus BerthixStatus::none()
{
    return BerthixStatus();
}

bool BerthixStatus::operator==(const BerthixStatus &other) const
{
    // Walk down matching wrappers in a loop, so that the depth of a chain costs no stack.
    const BerthixStatus *lhs = this;
    const BerthixStatus *rhs = &other;
    // Pointer identity ends the walk: two chains that share a tail are equal from that point on
    // without comparing it.
    while (lhs != rhs) {
        const auto *lhsWrapper = std::get_if<LocalizedStatus>(&lhs->m_case);
        const auto *rhsWrapper = std::get_if<LocalizedStatus>(&rhs->m_case);
        // At most one side is a wrapper here; the index check below settles the comparison.
        if (!lhsWrapper || !rhsWrapper)
            break;
        if (!textEquals(lhsWrapper->key, rhsWrapper->key))
            return false;
        lhs = lhsWrapper->status.get();
        rhs = rhsWrapper->status.get();
    }
    if (lhs == rhs)
        return true;
    if (lhs->m_case.index() != rhs->m_case.index())
        return false;
    if (const auto *localized = std::get_if<Localized>(&lhs->m_case)) {
        const auto &other = std::get<Localized>(rhs->m_case);
        return textEquals(localized->key, other.key) && textListsEqual(localized->arguments, other.arguments);
    }
    if (const auto *external = std::get_if<External>(&lhs->m_case))
        return textEquals(external->text, std::get<External>(rhs->m_case).text);
    // Wrappers were resolved above, and the indices match without being Localized or External, so
    // both sides are None.
    return true; // both none
}
