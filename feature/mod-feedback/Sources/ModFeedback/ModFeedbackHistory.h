#pragma once

#include <ModFeedback/ModFeedbackModels.h>

#include <QList>
#include <QSet>

#include <cstdint>
#include <optional>

// One load of the history list: the page it asks for and what its earlier updates left behind.
struct ModFeedbackHistoryLoad
{
    bool reset = true;
    std::int64_t page = 0;
    // The threads of this load's previous update: the cached answer of a further page, replaced by the backend's.
    QSet<std::int64_t> previousIDs;
    // A load reads the expanded conversation at most once, on its first update that leaves a thread selected.
    bool hasLoadedConversation = false;
};

// The feedback page's history: the threads in display order and the paging, apart from the views that show them.
class ModFeedbackHistory
{
public:
    static constexpr std::int64_t pageSize = 20;

    const QList<ModFeedbackDetail> &items() const { return m_items; }
    std::int64_t nextPage() const { return m_nextPage; }
    bool hasMore() const { return m_hasMore; }

    // The first page for a reset, else the next one.
    ModFeedbackHistoryLoad beginLoad(bool reset) const;
    // Merges one update of the load's page: a reset takes the page as it is; a further page first drops what the
    // load's previous update added, then appends the threads not listed yet. Paging ends with an empty page or once
    // the list holds the page's total.
    void apply(ModFeedbackHistoryLoad &load, const ModFeedbackPage &page);
    // `candidate` when the list holds that thread, else none.
    std::optional<std::int64_t> selectable(std::optional<std::int64_t> candidate) const;
    // Puts the thread in place of the listed one with its id; false, adding nothing, when none is listed.
    bool replace(const ModFeedbackDetail &detail);
    // Forgets the threads of an account that is gone; no further page is asked for until a reset.
    void clear();

private:
    QList<ModFeedbackDetail> m_items;
    std::int64_t m_nextPage = 0;
    bool m_hasMore = true;
};
