/*
 * Tests how a feedback detail becomes conversation items, how one item is joined into
 * accessibility text, and which texts the standard window configuration takes from the table. When
 * a detail has messages, they alone become items. Otherwise the items come from the thread's
 * content and admin reply.
 */
#include <ModFeedback/ModFeedbackConversation.h>
#include <ModFeedback/ModFeedbackL10n.h>
#include <ModFeedback/ModFeedbackWindowConfiguration.h>

#include <gtest/gtest.h>

namespace {

using Item = ModFeedbackConversationItem;

// Builds a message from three UTF-8 strings, leaving its other fields at their defaults.
ModFeedbackMessage message(const char *senderType, const char *time, const char *content)
{
    ModFeedbackMessage result;
    result.senderType = QString::fromUtf8(senderType);
    result.createTime = QString::fromUtf8(time);
    result.content = QString::fromUtf8(content);
    return result;
}

TEST(FeedbackConversationTest, ItemsComeFromTheMessagesOrElseTheThreadAndItsReply)
{
    const QString me = ModFeedbackL10n::resolve(ModFeedbackL10n::Key::detailMeAuthor);
    const QString support = ModFeedbackL10n::resolve(ModFeedbackL10n::Key::detailSupportAuthor);
    ModFeedbackDetail withMessages;
    withMessages.content = QStringLiteral("not used");
    withMessages.adminReply = QStringLiteral("not used either");
    // The lower-case admin row shows as support, while the row with a trailing space shows as me.
    // Times are kept exactly as sent. Empty content or an empty time stays an empty field.
    withMessages.messages = {message("USER", "2026-12-01 10:00:00", "Icons vanish"),
                             message("admin", "2026-12-01T11:00:00+08:00", "Which version?"),
                             message("ADMIN ", "2026-12-02 09:00:00", ""), message("USER", "", "1.2")};
    ModFeedbackDetail withoutMessages;
    withoutMessages.content = QStringLiteral("Icons vanish");
    withoutMessages.createTime = QStringLiteral("2026-12-01 10:00:00");
    withoutMessages.updateTime = QStringLiteral("2026-12-03 08:00:00");
    withoutMessages.adminReply = QStringLiteral("Fixed in 1.3");
    ModFeedbackDetail onlyAReply = withoutMessages;
    onlyAReply.content.clear();
    // With a reply time set, the reply item carries it instead of the update time. Without
    // content, the thread gives no question item.
    onlyAReply.replyTime = QStringLiteral("2026-12-02 12:00:00");
    ModFeedbackDetail nothing;
    // No content and no reply gives no items at all.
    nothing.adminReply = QString();

    struct Row
    {
        const char *name;
        ModFeedbackDetail detail;
        QList<Item> items;
    };
    const Row rows[] = {
        {"messages in order, the time as sent",
         withMessages,
         {{me, QStringLiteral("2026-12-01 10:00:00"), QStringLiteral("Icons vanish")},
          {support, QStringLiteral("2026-12-01T11:00:00+08:00"), QStringLiteral("Which version?")},
          {me, QStringLiteral("2026-12-02 09:00:00"), QString()},
          {me, QString(), QStringLiteral("1.2")}}},
        {"the thread and its reply at the update time",
         withoutMessages,
         {{me, QStringLiteral("2026-12-01 10:00:00"), QStringLiteral("Icons vanish")},
          {support, QStringLiteral("2026-12-03 08:00:00"), QStringLiteral("Fixed in 1.3")}}},
        {"a reply alone is the question",
         onlyAReply,
         {{support, QStringLiteral("2026-12-02 12:00:00"), QStringLiteral("Fixed in 1.3")}}},
        {"nothing to show", nothing, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ModFeedbackConversation::items(row.detail), row.items);
    }
}

TEST(FeedbackConversationTest, AccessibilityTextLeavesEmptyPartsOut)
{
    using ModFeedbackConversation::accessibilityText;
    // Parts are joined with a full stop and a space, and an empty part is skipped with its
    // separator.
    EXPECT_EQ(accessibilityText({QStringLiteral("Me"), QStringLiteral("10:00"), QStringLiteral("Hi")}),
              QStringLiteral("Me. 10:00. Hi"));
    EXPECT_EQ(accessibilityText({QStringLiteral("Me"), QString(), QStringLiteral("Hi")}), QStringLiteral("Me. Hi"));
    EXPECT_EQ(accessibilityText({}), QString());
}

TEST(FeedbackWindowConfigurationTest, StandardTextsComeFromTheTable)
{
    const QString introduction = ModFeedbackL10n::resolve(ModFeedbackL10n::Key::standardIntroduction);
    // Without a title argument, both the title and the introduction come from the table.
    EXPECT_EQ(ModFeedbackWindowConfiguration::standard(true),
              (ModFeedbackWindowConfiguration{ModFeedbackL10n::resolve(ModFeedbackL10n::Key::standardWindowTitle),
                                              introduction, true}));
    EXPECT_EQ(ModFeedbackWindowConfiguration::standard(QStringLiteral("Feedback"), false),
              (ModFeedbackWindowConfiguration{QStringLiteral("Feedback"), introduction, false}));
}

} // namespace
