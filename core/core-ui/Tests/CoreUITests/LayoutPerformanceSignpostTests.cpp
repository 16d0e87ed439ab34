/*
 * Tests layout performance signposts. Begin returns an interval only while the
 * "Corvane.continuous-layout" category is enabled for debug, and each begin and end becomes a
 * diagnostic event in the scoped recording sink. The fixture clears the logging filter rules on
 * teardown so an enabled category does not carry into other tests.
 */
#include <CoreUI/Signposts/LayoutPerformanceSignpost.h>

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

// "begin 3" for the begin mark of the interval with identifier 3.
std::vector<std::string> marks(const QZRecordingDiagnosticSink &sink, const QString &name)
{
    std::vector<std::string> marks;
    // Reads the layout category's events of one name in recorded order, pairing each signpost
    // field with its interval identifier.
    for (const QZDiagnosticEvent &event : sink.events(QStringLiteral("Corvane.continuous-layout"), name)) {
        const QString mark = event.fields.value(QStringLiteral("signpost")).toText() + u' '
                             + event.fields.value(QStringLiteral("identifier")).toText();
        marks.push_back(mark.toStdString());
    }
    return marks;
}

class LayoutPerformanceSignpostTest : public ::testing::Test
{
protected:
    ~LayoutPerformanceSignpostTest() override { QLoggingCategory::setFilterRules(QString()); }

    std::shared_ptr<QZRecordingDiagnosticSink> sink = std::make_shared<QZRecordingDiagnosticSink>();
    QZScopedDiagnosticSink scopedSink{sink};
};

TEST_F(LayoutPerformanceSignpostTest, WithoutATestProcessIdentifierTheCategoryIsCorvanes)
{
    EXPECT_STREQ(QZLayoutPerformanceSignpost::category().categoryName(), "Corvane.continuous-layout");
}

TEST_F(LayoutPerformanceSignpostTest, RecordsNothingWhileTheCategoryIsOff)
{
    const auto interval = QZLayoutPerformanceSignpost::begin("grid layout");
    EXPECT_FALSE(interval.has_value());
    QZLayoutPerformanceSignpost::end(interval);
    EXPECT_TRUE(sink->events().isEmpty());
}

TEST_F(LayoutPerformanceSignpostTest, OverlappingIntervalsOfOneNameEachEndThemselves)
{
    // Enabling debug output for the category is what makes begin return intervals. Otherwise it
    // gives nullopt, and end of nullopt records nothing.
    QLoggingCategory::setFilterRules(QStringLiteral("Corvane.continuous-layout.debug=true"));
    const auto outer = QZLayoutPerformanceSignpost::begin("strip layout");
    const auto inner = QZLayoutPerformanceSignpost::begin("strip layout");
    ASSERT_TRUE(outer && inner);
    // Distinct identifiers let each end match its own begin even when two intervals of one name
    // overlap. Ends appear in call order, outer first.
    ASSERT_NE(outer->identifier(), inner->identifier());
    QZLayoutPerformanceSignpost::end(outer);
    QZLayoutPerformanceSignpost::end(inner);

    const std::string first = std::to_string(outer->identifier());
    const std::string second = std::to_string(inner->identifier());
    EXPECT_EQ(marks(*sink, QStringLiteral("strip layout")),
              (std::vector<std::string>{"begin " + first, "begin " + second, "end " + first, "end " + second}));
}

} // namespace
