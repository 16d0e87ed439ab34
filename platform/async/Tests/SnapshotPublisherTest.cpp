/*
 * Tests SnapshotPublisher<int>, whose observers are called when publish() is given a new value.
 * Observers are called in registration order, and a publish made inside an observer is delivered
 * only after the current round ends. An observer cancelled mid-round is skipped, and an equal
 * value calls no one. The fixture's record() registers an observer that logs (name, value) and may
 * run an extra action.
 */
#include <PlatformAsync/Observation.h>

#include <gtest/gtest.h>

using PlatformAsync::Observation;
using PlatformAsync::SnapshotPublisher;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Heard
{
    QString observer;
    int value;
    bool operator==(const Heard &) const = default;
};

// Lets gtest print a Heard as name=value in failure messages.
void PrintTo(const Heard &heard, std::ostream *out)
{
    *out << heard.observer.toStdString() << '=' << heard.value;
}

class SnapshotPublisherTest : public ::testing::Test
{
protected:
    std::unique_ptr<Observation> record(const QString &name, std::function<void(int)> also = {})
    {
        // With false passed first, no observer is called at registration; heard holds only
        // published values.
        return publisher->observe(false, [this, name, also](const int &value) {
            heard.push_back({name, value});
            if (also)
                also(value);
        });
    }

    // Starts at 0, so publishing 0 counts as an equal snapshot.
    std::shared_ptr<SnapshotPublisher<int>> publisher = SnapshotPublisher<int>::create(0);
    std::vector<Heard> heard;
};

TEST_F(SnapshotPublisherTest, ObserversHearInTheOrderTheyRegistered)
{
    std::vector<std::unique_ptr<Observation>> observations;
    // The names are out of alphabetical order to show that calls follow registration, not names.
    for (const char16_t *name : {u"c", u"a", u"d", u"b"})
        observations.push_back(record(QString::fromUtf16(name)));
    publisher->publish(1);
    EXPECT_EQ(heard, (std::vector<Heard>{{u"c"_s, 1}, {u"a"_s, 1}, {u"d"_s, 1}, {u"b"_s, 1}}));
}

TEST_F(SnapshotPublisherTest, AChangeMadeByAnObserverFollowsTheCurrentRound)
{
    const auto first = record(u"first"_s, [this](int value) {
        // Republishes only on 1, so the nested round with 2 does not publish again.
        if (value == 1)
            publisher->publish(2);
    });
    const auto second = record(u"second"_s);
    publisher->publish(1);
    // Second hears 1 before anyone hears 2, so the nested publish waited for the round to end.
    EXPECT_EQ(heard, (std::vector<Heard>{{u"first"_s, 1}, {u"second"_s, 1}, {u"first"_s, 2}, {u"second"_s, 2}}));
    EXPECT_EQ(publisher->snapshot(), 2);
}

TEST_F(SnapshotPublisherTest, AnObserverCancelledDuringARoundIsNotCalled)
{
    std::unique_ptr<Observation> second;
    // First cancels second in each round, before second's turn comes.
    const auto first = record(u"first"_s, [&](int) { second->cancel(); });
    second = record(u"second"_s);
    const auto third = record(u"third"_s);
    publisher->publish(1);
    publisher->publish(2);
    EXPECT_EQ(heard, (std::vector<Heard>{{u"first"_s, 1}, {u"third"_s, 1}, {u"first"_s, 2}, {u"third"_s, 2}}));
}

TEST_F(SnapshotPublisherTest, AnEqualSnapshotIsStoredButNotPublished)
{
    const auto observer = record(u"only"_s);
    // 0 equals the starting snapshot, so publish returns false and calls no observer.
    EXPECT_FALSE(publisher->publish(0));
    EXPECT_TRUE(publisher->publish(3));
    EXPECT_EQ(heard, (std::vector<Heard>{{u"only"_s, 3}}));
}

} // namespace
