/*
 * Keeps the page's thread list and its paging. A caller gets a load from beginLoad, passes it with
 * each update of that page to apply, and then reads items and hasMore.
 */
#include "ModFeedbackHistory.h"

#include <algorithm>

ModFeedbackHistoryLoad ModFeedbackHistory::beginLoad(bool reset) const
{
    // A reset asks for page 0 and keeps nothing from earlier loads.
    return {reset, reset ? 0 : m_nextPage, {}, false};
}

void ModFeedbackHistory::apply(ModFeedbackHistoryLoad &load, const ModFeedbackPage &page)
{
    if (load.reset) {
        m_items = page.items;
    } else {
        // For example, a cached page gave ids 21 and 22 and the backend's page gives 22 and 23: 21
        // and 22 are dropped, then 22 and 23 are appended.
        if (!load.previousIDs.isEmpty())
            m_items.removeIf([&](const ModFeedbackDetail &thread) { return load.previousIDs.contains(thread.id); });
        QSet<std::int64_t> listed;
        for (const ModFeedbackDetail &thread : std::as_const(m_items))
            listed.insert(thread.id);
        load.previousIDs.clear();
        for (const ModFeedbackDetail &thread : page.items) {
            load.previousIDs.insert(thread.id);
            if (!listed.contains(thread.id)) {
                listed.insert(thread.id);
                m_items.append(thread);
            }
        }
    }
    m_nextPage = load.page + 1;
    // With a total of 45 and 40 listed, more remains. An empty page ends paging whatever the
    // total.
    m_hasMore = !page.items.isEmpty() && m_items.size() < page.total;
}

std::optional<std::int64_t> ModFeedbackHistory::selectable(std::optional<std::int64_t> candidate) const
{
    if (!candidate)
        return std::nullopt;
    const bool listed = std::any_of(m_items.cbegin(), m_items.cend(),
                                    [&](const ModFeedbackDetail &thread) { return thread.id == *candidate; });
    return listed ? candidate : std::nullopt;
}

bool ModFeedbackHistory::replace(const ModFeedbackDetail &detail)
{
    for (ModFeedbackDetail &thread : m_items) {
        if (thread.id == detail.id) {
            thread = detail;
            return true;
        }
    }
    return false;
}

void ModFeedbackHistory::clear()
{
    m_items.clear();
    m_nextPage = 0;
    m_hasMore = false;
}
