/*
 * Tests drive the process-wide recorder through QZDiagnosticRuntime and QZScopedDiagnosticSink.
 * They check that a recorder taken before any sink reaches a later one, that held events reach the
 * first sink in order with drops counted, and that a sink recording during the hand-over neither
 * waits on itself nor jumps ahead. A last check is that recording from several threads loses
 * nothing. All tests share the one process sink, so each scope puts the previous sink back before
 * its test ends.
 */
#include <BaseLogging/QZDiagnosticRecorder.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

namespace {

QZDiagnosticEvent failureEvent(const QString &name)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::failure;
    event.category = QStringLiteral("berthix.dock");
    event.name = name;
    event.fields.insert(QStringLiteral("failure"),
                        QZDiagnosticFieldValue::text(QStringLiteral("system_command_failed")));
    return event;
}

} // namespace

TEST(QZDiagnosticRuntime, RecorderTakenEarlyReachesTheSinkInstalledLater)
{
    const QZDiagnosticRecorder early = QZDiagnosticRuntime::recorder();
    // No sink is installed yet, so this event cannot reach `sink`; recording it must simply
    // return.
    early.record(failureEvent(QStringLiteral("dropped"))); // no sink yet: dropped, no crash

    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    {
        QZScopedDiagnosticSink scope(sink);
        early.record(failureEvent(QStringLiteral("restart.failed")));
    }
    // The scope has put the previous, empty sink back, so "after" misses `sink` as well.
    early.record(failureEvent(QStringLiteral("after")));

    ASSERT_EQ(sink->events().size(), 1);
    const QZDiagnosticEvent recorded = sink->events().first();
    EXPECT_EQ(recorded.name, QStringLiteral("restart.failed"));
    EXPECT_EQ(recorded.fields.value(QStringLiteral("failure")).toText(), QStringLiteral("system_command_failed"));
    EXPECT_EQ(sink->events(QStringLiteral("berthix.dock"), QStringLiteral("restart.failed")).size(), 1);
}

// A program holds what it records until its log exists: the log then receives it first, in order, and what was dropped
// past the bound is counted.
TEST(QZDiagnosticRuntime, EventsHeldBeforeTheFirstSinkReachItFirstAndInOrder)
{
    struct Case
    {
        const char *name;
        qsizetype capacity;
        std::vector<const char *> before;
        std::vector<const char *> expected;
        std::optional<std::int64_t> dropped;
    };
    // In "past the bound", capacity 2 keeps a and b; c and d become one base.logging event
    // counting 2, placed after the held events and before "after".
    const Case cases[] = {
        {"within the bound",
         8,
         {"preferences.damaged.set_aside", "start"},
         {"preferences.damaged.set_aside", "start", "after"},
         std::nullopt},
        {"past the bound", 2, {"a", "b", "c", "d"}, {"a", "b", "held_events.dropped", "after"}, 2},
        {"nothing held", 8, {}, {"after"}, std::nullopt},
    };
    // One recorder serves every case because it forwards to whatever sink is installed when it
    // records.
    const QZDiagnosticRecorder recorder = QZDiagnosticRuntime::recorder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Holding starts only when no sink is installed and nothing is held; each earlier case's
        // scopes have ended by now, leaving no sink.
        QZDiagnosticRuntime::holdUntilSinkInstalled(c.capacity);
        for (const char *name : c.before)
            recorder.record(failureEvent(QString::fromLatin1(name)));
        auto sink = std::make_shared<QZRecordingDiagnosticSink>();
        {
            QZScopedDiagnosticSink scope(sink);
            recorder.record(failureEvent(QStringLiteral("after")));
        }
        QStringList expected;
        for (const char *name : c.expected)
            expected.append(QString::fromLatin1(name));
        QStringList received;
        std::optional<std::int64_t> dropped;
        for (const QZDiagnosticEvent &event : sink->events()) {
            received.append(event.name);
            if (event.category == QStringLiteral("base.logging"))
                dropped = std::get<std::int64_t>(event.fields.value(QStringLiteral("count")).storage());
        }
        EXPECT_EQ(received, expected);
        EXPECT_EQ(dropped, c.dropped);

        // Holding ended with the sink: without one, events are dropped again.
        recorder.record(failureEvent(QStringLiteral("unheld")));
        auto later = std::make_shared<QZRecordingDiagnosticSink>();
        QZScopedDiagnosticSink laterScope(later);
        EXPECT_TRUE(later->events().isEmpty());
    }
}

// A sink may record while it is handed what was held: that comes after the held events, and nothing waits on itself.
TEST(QZDiagnosticRuntime, ASinkThatRecordsWhileTakingTheHeldEventsGetsItsOwnEventLast)
{
    // Recording from inside receive runs while events are still held, so "echo" joins them and
    // arrives after "second". Handing over happens outside the lock, so this does not deadlock.
    class EchoingSink final : public QZDiagnosticSink
    {
    public:
        void receive(const QZDiagnosticEvent &event) override
        {
            names.append(event.name);
            if (event.name == QStringLiteral("first"))
                QZDiagnosticRuntime::recorder().record(failureEvent(QStringLiteral("echo")));
        }
        QStringList names;
    };

    QZDiagnosticRuntime::holdUntilSinkInstalled();
    QZDiagnosticRuntime::recorder().record(failureEvent(QStringLiteral("first")));
    QZDiagnosticRuntime::recorder().record(failureEvent(QStringLiteral("second")));
    auto sink = std::make_shared<EchoingSink>();
    QZScopedDiagnosticSink scope(sink);
    EXPECT_EQ(sink->names, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("echo")}));
}

TEST(QZDiagnosticRuntime, RecordingFromManyThreadsKeepsEveryEvent)
{
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    QZScopedDiagnosticSink scope(sink);
    std::vector<std::thread> threads;
    // Four threads of 250 events each must add up to exactly 1000 received.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            const QZDiagnosticRecorder recorder = QZDiagnosticRuntime::recorder();
            for (int i = 0; i < 250; ++i)
                recorder.record(failureEvent(QStringLiteral("x")));
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(sink->events().size(), 1000);
}

TEST(QZDiagnosticFieldValue, KindsStayApartAndRenderAsText)
{
    // Text and app identifier values built from the same string must still compare unequal.
    EXPECT_NE(QZDiagnosticFieldValue::text(QStringLiteral("com.a")),
              QZDiagnosticFieldValue::appIdentifier(QStringLiteral("com.a")));
    EXPECT_EQ(QZDiagnosticFieldValue::integer(-42).toText(), QStringLiteral("-42"));
    EXPECT_EQ(QZDiagnosticFieldValue::boolean(true).toText(), QStringLiteral("true"));
}
