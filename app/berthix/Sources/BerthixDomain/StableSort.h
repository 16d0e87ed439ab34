#pragma once

#include <QtCore/QList>

#include <algorithm>
#include <vector>

namespace BerthixDomain {

// The positions 0..count-1 in a stable order under `before(i, j)`. A merge sort that takes an element of the
// right half only when it is strictly before the left one: unlike std::sort and std::stable_sort it stays well
// defined for comparators that are no strict weak order (a tolerance makes "equal" non-transitive), always
// yields a permutation, keeps the input order of elements neither of which is before the other, and needs
// O(n log n) comparisons.
template<typename Before>
std::vector<qsizetype> stableOrder(qsizetype count, Before &&before)
{
    std::vector<qsizetype> order(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    std::vector<qsizetype> buffer(order.size());
    for (size_t width = 1; width < order.size(); width *= 2) {
        for (size_t start = 0; start < order.size(); start += 2 * width) {
            const size_t middle = std::min(start + width, order.size());
            const size_t end = std::min(start + 2 * width, order.size());
            size_t left = start;
            size_t right = middle;
            size_t out = start;
            while (left < middle && right < end) {
                if (before(order[right], order[left]))
                    buffer[out++] = order[right++];
                else
                    buffer[out++] = order[left++];
            }
            while (left < middle)
                buffer[out++] = order[left++];
            while (right < end)
                buffer[out++] = order[right++];
        }
        order.swap(buffer);
    }
    return order;
}

// The elements rearranged into `order`, as produced by stableOrder.
template<typename T>
QList<T> reordered(const QList<T> &elements, const std::vector<qsizetype> &order)
{
    QList<T> result;
    result.reserve(elements.size());
    for (const qsizetype index : order)
        result.append(elements.at(index));
    return result;
}

} // namespace BerthixDomain
