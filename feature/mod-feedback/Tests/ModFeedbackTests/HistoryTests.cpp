/*
 * Table tests for the feedback history list. Each row replays a series of loads: each load is
 * begun with beginLoad as a reset or a further page, and its updates are fed in order through
 * apply. The row then checks the merged thread ids, the next page to ask for, and whether more
 * pages remain. A second test covers page numbering before and after the first reset, selection of
 * listed ids, in-place replacement of a thread, and clearing.
 */
#include <ModFeedback/ModFeedbackHistory.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a thread carrying only its id, which is all the merge checks compare.
ModFeedbackDetail thread(std::int64_t id)
{
    ModFeedbackDetail detail;
    detail.id = id;
    return detail;
}

// Builds a page whose items keep the order of ids. The total is the backend's count of all
// threads, and the rows show it deciding hasMore.
ModFeedbackPage page(std::vector<std::int64_t> ids, std::int64_t total)
{
    ModFeedbackPage result;
    result.total = total;
    for (const std::int64_t id : ids)
        result.items.append(thread(id));
    return result;
}

std::vector<std::int64_t> idsOf(const ModFeedbackHistory &history)
{
    std::vector<std::int64_t> ids;
    for (const ModFeedbackDetail &detail : history.items())
        ids.push_back(detail.id);
    return ids;
}

// Loads, each a reset or a further page, and the updates (cached, then the backend's) each one receives.
struct Load
{
    // True begins the history over from the first page; false asks for the page after the last one
    // loaded.
    bool reset;
    // Applied in order to the same load handle, so a later update of one load replaces what an
    // earlier one of that load put in.
    std::vector<ModFeedbackPage> updates;
};

TEST(FeedbackHistoryTest, UpdatesMergeAsTheyArrive)
{
    struct Row
    {
        const char *name;
        std::vector<Load> loads;
        std::vector<std::int64_t> ids;
        std::int64_t nextPage;
        bool hasMore;
    };
    // For example, the second row resets to {1, 2}, then loads a further page. That page's cached
    // answer {5, 6} is replaced by the backend's {6, 7}, giving {1, 2, 6, 7}, next page 2, and
    // more to come, since only 4 of 40 threads are listed.
    const Row rows[] = {
        {"a reset takes the backend's page after the cached one",
         {{true, {page({1, 2}, 40), page({2, 3}, 40)}}},
         {2, 3},
         1,
         true},
        {"a further page replaces its cached answer",
         {{true, {page({1, 2}, 40)}}, {false, {page({5, 6}, 40), page({6, 7}, 40)}}},
         {1, 2, 6, 7},
         2,
         true},
        {"a thread listed by an earlier page keeps its place",
         {{true, {page({1, 2}, 40)}}, {false, {page({2, 3}, 40)}}},
         {1, 2, 3},
         2,
         true},
        {"a cached repeat moves with its page",
         {{true, {page({1, 2}, 40)}}, {false, {page({2, 3}, 40), page({3, 2}, 40)}}},
         {1, 3, 2},
         2,
         true},
        {"a cached repeat the backend dropped goes",
         {{true, {page({1, 2}, 40)}}, {false, {page({2, 3}, 40), page({3}, 40)}}},
         {1, 3},
         2,
         true},
        {"an empty page ends paging", {{true, {page({1, 2}, 40)}}, {false, {page({}, 40)}}}, {1, 2}, 2, false},
        {"the whole total ends paging", {{true, {page({1, 2}, 2)}}}, {1, 2}, 1, false},
        {"a page of listed threads still advances",
         {{true, {page({1, 2}, 40)}}, {false, {page({1}, 40)}}},
         {1, 2},
         2,
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ModFeedbackHistory history;
        for (const Load &load : row.loads) {
            // Each load gets its own handle, and apply needs that handle so the updates land on
            // that load's page.
            ModFeedbackHistoryLoad loading = history.beginLoad(load.reset);
            for (const ModFeedbackPage &update : load.updates)
                history.apply(loading, update);
        }
        EXPECT_EQ(idsOf(history), row.ids);
        EXPECT_EQ(history.nextPage(), row.nextPage);
        EXPECT_EQ(history.hasMore(), row.hasMore);
    }
}

TEST(FeedbackHistoryTest, SelectionReplacementAndClearing)
{
    ModFeedbackHistory history;
    // Before any load the next page is 0. After a reset that received one page it is 1.
    EXPECT_EQ(history.beginLoad(false).page, 0);
    ModFeedbackHistoryLoad load = history.beginLoad(true);
    history.apply(load, page({4, 7}, 10));
    EXPECT_EQ(history.beginLoad(false).page, 1);
    // selectable returns the id only when the history lists it. It returns nothing for an unknown
    // or absent id.
    EXPECT_EQ(history.selectable(7), 7);
    EXPECT_EQ(history.selectable(9), std::nullopt);
    EXPECT_EQ(history.selectable(std::nullopt), std::nullopt);

    ModFeedbackDetail answered = thread(7);
    answered.status = ModFeedbackDetail::statusReplied;
    // replace swaps a listed thread in place, keeping its position. For an id the history lacks,
    // it reports false and adds nothing.
    EXPECT_TRUE(history.replace(answered));
    EXPECT_EQ(history.items().at(1), answered);
    EXPECT_FALSE(history.replace(thread(9)));
    EXPECT_EQ(idsOf(history), (std::vector<std::int64_t>{4, 7}));

    history.clear();
    EXPECT_TRUE(history.items().isEmpty());
    EXPECT_EQ(history.nextPage(), 0);
    EXPECT_FALSE(history.hasMore());
}

} // namespace
