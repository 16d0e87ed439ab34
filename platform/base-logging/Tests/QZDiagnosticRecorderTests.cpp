#include <BaseLogging/QZDiagnosticRecorder.h>

#include <gtest/gtest.h>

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
    early.record(failureEvent(QStringLiteral("dropped"))); // no sink yet: dropped, no crash

    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    {
        QZScopedDiagnosticSink scope(sink);
        early.record(failureEvent(QStringLiteral("restart.failed")));
    }
    early.record(failureEvent(QStringLiteral("after")));

    ASSERT_EQ(sink->events().size(), 1);
    const QZDiagnosticEvent recorded = sink->events().first();
    EXPECT_EQ(recorded.name, QStringLiteral("restart.failed"));
    EXPECT_EQ(recorded.fields.value(QStringLiteral("failure")).toText(), QStringLiteral("system_command_failed"));
    EXPECT_EQ(sink->events(QStringLiteral("berthix.dock"), QStringLiteral("restart.failed")).size(), 1);
}

TEST(QZDiagnosticRuntime, RecordingFromManyThreadsKeepsEveryEvent)
{
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    QZScopedDiagnosticSink scope(sink);
    std::vector<std::thread> threads;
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
    EXPECT_NE(QZDiagnosticFieldValue::text(QStringLiteral("com.a")),
              QZDiagnosticFieldValue::appIdentifier(QStringLiteral("com.a")));
    EXPECT_EQ(QZDiagnosticFieldValue::integer(-42).toText(), QStringLiteral("-42"));
    EXPECT_EQ(QZDiagnosticFieldValue::boolean(true).toText(), QStringLiteral("true"));
}
