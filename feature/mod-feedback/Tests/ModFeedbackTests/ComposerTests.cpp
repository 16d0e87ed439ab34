/*
 * Tests the composer's pure helpers: the counter and send rule, when a reply may be sent, the
 * reply field's state, and per-thread reply drafts. A Counter is compared as its text plus an
 * over-limit flag.
 */
#include <ModFeedback/ModFeedbackComposer.h>
#include <ModFeedback/ModFeedbackL10n.h>

#include <gtest/gtest.h>

namespace {

using ModFeedbackComposer::Counter;

// A joined emoji sequence that counts as one character. Repeated 1000 times, it sits exactly at
// the reply limit.
const QString emoji = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");

TEST(FeedbackComposerTest, CounterAndSendingFollowTheTextAsTyped)
{
    struct Row
    {
        const char *name;
        QString text;
        std::int64_t limit;
        Counter counter;
        bool canSend;
    };
    // The counter shows the count of the text as typed, blanks included. Five blanks show 5 but
    // cannot be sent. 1990 letters with 20 trailing spaces count 2010 and cannot be sent, even
    // though trimming would leave 1990.
    const Row rows[] = {
        {"empty", QString(), 2000, {QStringLiteral("0 / 2000"), false}, false},
        {"at the limit", QString(2000, QLatin1Char('a')), 2000, {QStringLiteral("2000 / 2000"), false}, true},
        {"one over", QString(2001, QLatin1Char('a')), 2000, {QStringLiteral("2001 / 2000"), true}, false},
        {"blanks only", QStringLiteral("  \n\t "), 2000, {QStringLiteral("5 / 2000"), false}, false},
        {"trailing blanks count",
         QString(1990, QLatin1Char('a')) + QString(20, QLatin1Char(' ')),
         2000,
         {QStringLiteral("2010 / 2000"), true},
         false},
        {"joined emoji count once", emoji.repeated(1000), 1000, {QStringLiteral("1000 / 1000"), false}, true},
        {"a reply one over", QString(1001, QLatin1Char('a')), 1000, {QStringLiteral("1001 / 1000"), true}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ModFeedbackComposer::counter(row.text, row.limit), row.counter);
        EXPECT_EQ(ModFeedbackComposer::canSend(row.text, row.limit), row.canSend);
    }
}

TEST(FeedbackComposerTest, RepliesNeedTheBackendsCopyOfAnOpenSelectedThread)
{
    ModFeedbackDetail open;
    open.id = 7;
    ModFeedbackDetail closed = open;
    closed.status = ModFeedbackDetail::statusClosed;
    struct Row
    {
        const char *name;
        std::optional<ModFeedbackDetail> detail;
        std::optional<std::int64_t> selected;
        bool authoritative;
        bool canReply;
    };
    // A reply needs a detail whose id matches the selection, that is not closed, and that came
    // from the backend rather than the cache. Any one of these missing refuses it.
    const Row rows[] = {
        {"open and authoritative", open, 7, true, true},
        {"only the cached copy", open, 7, false, false},
        {"closed", closed, 7, true, false},
        {"another thread's detail", open, 9, true, false},
        {"no detail yet", std::nullopt, 7, true, false},
        {"nothing selected", open, std::nullopt, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ModFeedbackComposer::canReply(row.detail, row.selected, row.authoritative), row.canReply);
    }

    const QString placeholder = ModFeedbackL10n::resolve(ModFeedbackL10n::Key::replyPlaceholder);
    const QString closedText = ModFeedbackL10n::resolve(ModFeedbackL10n::Key::replyClosed);
    using ModFeedbackComposer::replyState;
    // For an open thread, the normal placeholder is shown and only non-blank text can be sent. For
    // a closed thread, the closed text replaces the placeholder and both flags are off, while the
    // counter still follows the text.
    EXPECT_EQ(replyState(QStringLiteral("Thanks"), true),
              (ModFeedbackComposer::ReplyState{{QStringLiteral("6 / 1000"), false}, placeholder, true, true}));
    EXPECT_EQ(replyState(QStringLiteral("   "), true),
              (ModFeedbackComposer::ReplyState{{QStringLiteral("3 / 1000"), false}, placeholder, true, false}));
    EXPECT_EQ(replyState(QStringLiteral("Thanks"), false),
              (ModFeedbackComposer::ReplyState{{QStringLiteral("6 / 1000"), false}, closedText, false, false}));
}

TEST(FeedbackReplyDraftsTest, EachThreadKeepsItsOwnUnsentReply)
{
    ModFeedbackReplyDrafts drafts;
    drafts.edit(7, QStringLiteral("for seven"));
    drafts.edit(9, QStringLiteral("   "));
    // An edit without a thread is not kept, so draft(nullopt) stays empty.
    drafts.edit(std::nullopt, QStringLiteral("no thread"));
    EXPECT_EQ(drafts.draft(7), QStringLiteral("for seven"));
    EXPECT_EQ(drafts.draft(9), QStringLiteral("   ")) << "blanks are kept as typed";
    EXPECT_EQ(drafts.draft(3), QString());
    EXPECT_EQ(drafts.draft(std::nullopt), QString());
    // holdsUnsentText takes the field's current text. It reports true here because thread 7 still
    // holds a non-blank draft.
    EXPECT_TRUE(drafts.holdsUnsentText(QString()));

    drafts.edit(7, QString());
    EXPECT_EQ(drafts.draft(7), QString()) << "emptying the field drops the draft";
    EXPECT_FALSE(drafts.holdsUnsentText(QString())) << "a draft of blanks is nothing to lose";
    EXPECT_FALSE(drafts.holdsUnsentText(QStringLiteral(" \n")));
    // Blank text in the field counts as nothing to lose, but typed text does, even without a
    // thread.
    EXPECT_TRUE(drafts.holdsUnsentText(QStringLiteral("typed without a thread")));

    drafts.clear();
    // clear drops the draft of every thread.
    EXPECT_EQ(drafts.draft(9), QString());
}

} // namespace
