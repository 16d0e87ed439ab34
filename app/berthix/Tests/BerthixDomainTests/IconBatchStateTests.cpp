/*
 * Exercises three batch-related value types: the batch state with its events and per-item
 * outcomes, the undo journal for an icon reset, and the set of bundle identifiers waiting for a
 * deferred icon refresh. Equality is checked by comparing every element of a list against every
 * other. The refresh state is driven through a sequence of calls whose results depend on what
 * earlier calls registered and consumed.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <BerthixDomain/IconBatchState.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using BerthixDomain::TextSet;
using State = BerthixIconBatchState;

namespace {

// Each entry differs from another in one payload value or in its case. For example, processing(1,
// 5, Mail) against processing(1, 5, mail) shows that names compare with case, and completed(1, 5)
// against completed(5, 1) shows that swapped counts differ.
TEST(IconBatchState, StatesDifferInEveryPayloadField)
{
    const QList<State> distinct{
        State::processing(1, 5, u"Mail"_s),
        State::processing(2, 5, u"Mail"_s),
        State::processing(1, 6, u"Mail"_s),
        State::processing(1, 5, u"mail"_s),
        State::rollingBack(1, 5),
        State::completed(1, 5),
        State::completed(5, 1),
        State::failed(BerthixStatus::external(u"x"_s)),
        State::idle(),
        State::cancelling(),
    };
    // Compares every pair, expecting equality exactly on the diagonal.
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        for (qsizetype j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct.at(i) == distinct.at(j), i == j) << i << " against " << j;
    }
    const auto failed = BerthixIconBatchItemOutcome::failed(BerthixStatus::localized(u"icon.failed"_s));
    EXPECT_NE(failed, BerthixIconBatchItemOutcome::succeeded());
    EXPECT_EQ(BerthixIconBatchEvent::itemFinished(u"A"_s, failed), BerthixIconBatchEvent::itemFinished(u"A"_s, failed));
    EXPECT_NE(BerthixIconBatchEvent::itemFinished(u"A"_s, failed),
              BerthixIconBatchEvent::itemFinished(u"A"_s, BerthixIconBatchItemOutcome::succeeded()));
    EXPECT_NE(BerthixIconBatchEvent::stateChanged(State::idle()),
              BerthixIconBatchEvent::stateChanged(State::cancelling()));
}

TEST(IconBatchState, AnUndoJournalIsValidStrictlyBeforeItExpires)
{
    const QZDate expiry = BaseTime::fromSecondsSince1970(1'800'000'000);
    // Validity is tested against the expiry alone.
    const BerthixIconResetUndoJournal journal{BerthixGlobalIconConfig::empty(), {}, {u"A"_s}, expiry};
    // One microsecond before expiry is still valid, but the expiry instant itself is not, so the
    // bound is exclusive.
    EXPECT_TRUE(journal.isValid(expiry - 1us));
    EXPECT_FALSE(journal.isValid(expiry));
    EXPECT_FALSE(journal.isValid(expiry + 1h));
}

TEST(IconBatchState, DeferredRefreshesAreConsumedOnceTheApplicationsQuit)
{
    BerthixDeferredIconRefreshState empty;
    // Consuming with nothing registered yields nothing, even when no application is running.
    EXPECT_TRUE(empty.consumeAppsThatExited({}).isEmpty());

    BerthixDeferredIconRefreshState state;
    state.registerBundleID(u"A"_s);
    state.registerBundleID(u"B"_s);
    // Registering A a second time keeps a single entry.
    state.registerBundleID(u"A"_s);
    EXPECT_EQ(state.bundleIDs, (TextSet{u"A"_s, u"B"_s}));

    // consumeAppsThatExited takes the identifiers still running, and returns and removes the
    // registered ones missing from them. With A and B both running nothing is returned, and a
    // running identifier that was never registered is ignored.
    EXPECT_TRUE(state.consumeAppsThatExited({u"A"_s, u"B"_s, u"Never registered"_s}).isEmpty());
    EXPECT_EQ(state.bundleIDs, (TextSet{u"A"_s, u"B"_s}));
    // Only B still runs, so A is returned and dropped while B stays.
    EXPECT_EQ(state.consumeAppsThatExited({u"B"_s}), TextSet{u"A"_s});
    EXPECT_EQ(state.bundleIDs, TextSet{u"B"_s});
    // With nothing running, the last entry B is consumed, leaving a state equal to a fresh one.
    EXPECT_EQ(state.consumeAppsThatExited({}), TextSet{u"B"_s});
    EXPECT_EQ(state, BerthixDeferredIconRefreshState());
}

} // namespace
