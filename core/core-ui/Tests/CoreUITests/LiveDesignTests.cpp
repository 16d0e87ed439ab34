/*
 * Tests the live design. withCoreUIDesign scopes a set of tokens, optionally tied to a text-size
 * centre, for the length of a closure. QZUIDesign::current, currentTextScale and baseFont answer
 * from that scope, and observe registers a callback for each new snapshot. With a centre, only the
 * typography is scaled by the chosen size, and tokens scoped without one ignore it.
 * prepareCoreUIDesign installs a design seen by every thread.
 */
#include <CoreUI/Design/LiveDesign.h>

#include "DesignTokenFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using BaseDefaults::InMemoryUserDefaults;

namespace {

using namespace CoreUITesting;

std::unique_ptr<QZTextSizeCenter> centerAt(QZTextSize size)
{
    // Each centre keeps its setting in its own in-memory defaults, so tests never share a chosen
    // text size.
    auto center = std::make_unique<QZTextSizeCenter>(std::make_shared<InMemoryUserDefaults>());
    center->setTextSize(size);
    return center;
}

QFont fontOfSize(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

TEST(LiveDesign, StandardSizeAnswersTheBaseTokensThemselves)
{
    const auto center = centerAt(QZTextSize::standard);
    const QZUIDesignTokens base(distinctColors());
    withCoreUIDesign(base, *center, [&] {
        EXPECT_EQ(QZUIDesign::current(), base);
        EXPECT_EQ(QZUIDesign::currentTextScale(), 1.0);
    });
}

TEST(LiveDesign, ResolvesOnlyTheFontsForEachTextSize)
{
    const QZUIDesignTokens base;
    for (QZTextSize size : allTextSizes) {
        SCOPED_TRACE(toRaw(size).toStdString());
        const auto center = centerAt(size);
        withCoreUIDesign(base, *center, [&] {
            const QZUIDesignTokens current = QZUIDesign::current();
            // Only typography differs from the base: putting the base typography back yields the
            // base tokens exactly. The message title font follows the scaled title.
            const qreal scale = textScale(size);
            EXPECT_EQ(QZUIDesign::currentTextScale(), scale);
            EXPECT_EQ(current.typography(), base.typography().scaled(scale));
            EXPECT_EQ(current.atom().message.title.font, current.typography().title);
            EXPECT_EQ(current.replacing(base.typography()), base);
        });
    }
}

TEST(LiveDesign, TextSizeChangesReachObserversOnceAndOnlyWhenTheScaleChanges)
{
    const auto center = centerAt(QZTextSize::standard);
    withCoreUIDesign(QZUIDesignTokens(), *center, [&] {
        QList<qreal> first;
        QList<qreal> second;
        const auto a = QZUIDesign::observe(false, [&](const QZUIDesignSnapshot &s) { first << s.textScale; });
        const auto b = QZUIDesign::observe(false, [&](const QZUIDesignSnapshot &s) {
            second << s.textScale;
            EXPECT_EQ(QZUIDesign::current().typography(), s.tokens.typography()) << "stored before it is told";
        });

        // Setting large twice notifies once, and going back to standard notifies again, so each
        // observer hears 1.15 and then 1.0. The second observer also checks that current already
        // holds the new typography when it is called.
        center->setTextSize(QZTextSize::large);
        center->setTextSize(QZTextSize::large);
        center->setTextSize(QZTextSize::standard);

        EXPECT_EQ(first, (QList<qreal>{1.15, 1.0}));
        EXPECT_EQ(second, first);
    });
}

TEST(LiveDesign, ObserveDeliversTheCurrentSnapshotOnlyWhenAsked)
{
    const auto center = centerAt(QZTextSize::extraLarge);
    withCoreUIDesign(QZUIDesignTokens(), *center, [&] {
        QList<qreal> seen;
        // Passing true calls back at once with the current snapshot, 1.3 for extra large. Passing
        // false waits for the next change.
        const auto eager = QZUIDesign::observe(true, [&](const QZUIDesignSnapshot &s) { seen << s.textScale; });
        EXPECT_EQ(seen, QList<qreal>{1.3});
        const auto lazy = QZUIDesign::observe(false, [&](const QZUIDesignSnapshot &s) { seen << s.textScale; });
        EXPECT_EQ(seen.size(), 1);
    });
}

TEST(LiveDesign, FixedTokensIgnoreTheTextSize)
{
    const auto center = centerAt(QZTextSize::extraLarge);
    const QZUIDesignTokens fixed(distinctColors());
    // Scoped without a centre, the scale stays 1.0, baseFont returns a font unchanged, and a later
    // size change is not delivered, so the eager call is the only one.
    withCoreUIDesign(fixed, [&] {
        EXPECT_EQ(QZUIDesign::current(), fixed);
        EXPECT_EQ(QZUIDesign::currentTextScale(), 1.0);
        EXPECT_EQ(QZUIDesign::baseFont(fontOfSize(15)), fontOfSize(15));

        int calls = 0;
        const auto observation = QZUIDesign::observe(true, [&](const QZUIDesignSnapshot &s) {
            ++calls;
            EXPECT_EQ(s.tokens, fixed);
        });
        center->setTextSize(QZTextSize::small);
        EXPECT_EQ(calls, 1);
    });
}

TEST(LiveDesign, ScopesNestAndRestoreTheDesignBefore)
{
    const QZUIDesignTokens outer(distinctColors());
    const QZUIDesignTokens inner;
    const int answer = withCoreUIDesign(outer, [&] {
        withCoreUIDesign(inner, [&] { EXPECT_EQ(QZUIDesign::current(), inner); });
        EXPECT_EQ(QZUIDesign::current(), outer);
        return 42;
    });
    EXPECT_EQ(answer, 42);
    // The closure's return value passes through withCoreUIDesign, and an exception thrown inside
    // it propagates out.
    EXPECT_THROW(withCoreUIDesign(inner, [] { throw std::runtime_error("operation failed"); }), std::runtime_error);
}

TEST(LiveDesign, BaseFontUndoesTheTextScale)
{
    const QZUIDesignTokens base;
    struct Case
    {
        QZTextSize size;
        qreal resolvedPointSize;
        qreal expectedBase;
    };
    // baseFont divides by the current scale, so at large (1.15) a size of 15 comes back as 13, and
    // standard leaves 13 as it is.
    const Case table[] = {{QZTextSize::large, 15, 13}, {QZTextSize::small, 14.5, 16}, {QZTextSize::standard, 13, 13}};
    for (const Case &row : table) {
        const auto center = centerAt(row.size);
        withCoreUIDesign(base, *center, [&] {
            EXPECT_EQ(QZUIDesign::baseFont(QZUIDesign::current().typography().body), base.typography().body);
            EXPECT_EQ(QZUIDesign::baseFont(fontOfSize(row.resolvedPointSize)), fontOfSize(row.expectedBase));
        });
    }
}

TEST(LiveDesign, WithoutADesignTheDefaultsAreAnsweredAndObserversHearOnce)
{
    // A fresh thread has no scoped design; with nothing installed for the process either, it sees the defaults.
    std::thread([] {
        int calls = 0;
        const auto observation = QZUIDesign::observe(true, [&](const QZUIDesignSnapshot &s) {
            ++calls;
            EXPECT_EQ(s.textScale, 1.0);
        });
        EXPECT_EQ(calls, 1);
    }).join();
}

TEST(LiveDesign, InstallingReplacesTheDesignInForceForEveryThread)
{
    const auto center = centerAt(QZTextSize::standard);
    const QZUIDesignTokens first(distinctColors());
    const QZUIDesignTokens second;

    prepareCoreUIDesign(first, *center);
    EXPECT_EQ(QZUIDesign::current(), first);
    std::optional<QZUIDesignSnapshot> heard;
    const auto observation = QZUIDesign::observe(false, [&](const QZUIDesignSnapshot &s) { heard = s; });

    // The reader keeps reading while the main thread installs the two designs in turn. Every read
    // must equal one whole design. Waiting for a first read ensures the reader ran before it is
    // stopped.
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    std::thread reader([&] {
        while (!stop) {
            const QZUIDesignTokens current = QZUIDesign::current();
            EXPECT_TRUE(current == first || current == second);
            ++reads;
        }
    });
    for (int round = 0; round < 10; ++round)
        prepareCoreUIDesign(round % 2 ? first : second, *center);
    prepareCoreUIDesign(second, *center);
    while (reads == 0)
        std::this_thread::yield();
    stop = true;
    reader.join();

    EXPECT_EQ(QZUIDesign::current(), second);
    ASSERT_TRUE(heard);
    // An observer registered under the first design keeps hearing later installs and the centre's
    // text size changes.
    EXPECT_EQ(heard->tokens, second) << "an observer of the first design hears the designs installed after it";
    center->setTextSize(QZTextSize::large);
    EXPECT_EQ(QZUIDesign::currentTextScale(), 1.15);
    EXPECT_EQ(heard->textScale, 1.15);
    center->setTextSize(QZTextSize::standard);
}

} // namespace
