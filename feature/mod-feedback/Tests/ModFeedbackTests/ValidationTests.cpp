/*
 * Checks the feedback validation helpers. characterCount counts what a user sees as one character
 * rather than UTF-16 units. validated trims white space at both ends and returns the trimmed text.
 * It throws ModFeedbackClientError when the text is blank or when it is longer than the limit.
 */
#include <ModFeedback/ModFeedbackClientError.h>
#include <ModFeedback/ModFeedbackValidation.h>

#include <gtest/gtest.h>

namespace {

using ModFeedbackValidation::characterCount;
using ModFeedbackValidation::validated;

TEST(ValidationTest, CountsUserPerceivedCharacters)
{
    struct Row
    {
        const char *name;
        QString text;
        std::int64_t count;
    };
    // A flag is two regional-indicator code points and four UTF-16 units, yet it counts as 1. The
    // family is four people joined by zero-width joiners, seven code points in all, and it also
    // counts as 1.
    const Row rows[] = {
        {"ascii", QStringLiteral("abc"), 3},
        {"combining accents", QString::fromUtf8("e\u0301a\u0308"), 2},
        {"flag", QString::fromUtf8("\U0001F1EF\U0001F1F5"), 1},
        {"two flags", QString::fromUtf8("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA"), 2},
        {"skin tone", QString::fromUtf8("\U0001F44D\U0001F3FD"), 1},
        {"joined family", QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"), 1},
        {"CJK", QString::fromUtf8("反馈"), 2},
    };
    for (const Row &row : rows)
        EXPECT_EQ(characterCount(row.text), row.count) << row.name;
}

TEST(ValidationTest, TrimsAndEnforcesTheLimitInCharacters)
{
    // Only the outer white space is removed. The double space and the newline inside the text
    // stay.
    EXPECT_EQ(validated(QStringLiteral("  \tkeep  inner\n space \r\n"), 2000), QStringLiteral("keep  inner\n space"));

    const QString flag = QString::fromUtf8("\U0001F1EF\U0001F1F5");
    struct Row
    {
        QString text;
        std::int64_t limit;
        bool passes;
    };
    // The limit is checked in characters and after trimming. 2000 flags are 8000 UTF-16 units but
    // pass at 2000, and 1000 letters with four surrounding blanks pass at 1000.
    const Row rows[] = {
        {QString(2000, QLatin1Char('a')), 2000, true},
        {QString(2001, QLatin1Char('a')), 2000, false},
        {flag.repeated(2000), 2000, true},
        {flag.repeated(2001), 2000, false},
        {QString(1000, QLatin1Char('a')), 1000, true},
        {QString(1001, QLatin1Char('a')), 1000, false},
        {QStringLiteral("  ") + QString(1000, QLatin1Char('a')) + QStringLiteral("\n\n"), 1000, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.size());
        if (row.passes) {
            EXPECT_EQ(validated(row.text, row.limit), row.text.trimmed());
            continue;
        }
        // A failing row must throw contentTooLong carrying that row's limit. If no exception is
        // thrown, "accepted" is reported.
        try {
            validated(row.text, row.limit);
            ADD_FAILURE() << "accepted";
        } catch (const ModFeedbackClientError &error) {
            EXPECT_EQ(error, ModFeedbackClientError::contentTooLong(row.limit));
        }
    }
}

TEST(ValidationTest, WhiteSpaceOnlyIsEmpty)
{
    // No-break space, line separator and ideographic space count as blank too, like ASCII white
    // space.
    for (const QString &text : {QString(), QStringLiteral(" \t\r\n"), QString::fromUtf8("\u00A0\u2028\u3000")}) {
        try {
            validated(text, 2000);
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const ModFeedbackClientError &error) {
            EXPECT_EQ(error.kind(), ModFeedbackClientError::Kind::emptyContent);
        }
    }
}

} // namespace
