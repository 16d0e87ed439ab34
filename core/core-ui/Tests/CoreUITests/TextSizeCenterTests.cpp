/*
 * Tests a text-size preference centre that turns a stored raw string into a size, writes the
 * choice back on set, and tells observers about changes. Each test seeds an in-memory store
 * through storeWith, builds a QZTextSizeCenter over it, reads the choice with snapshot() and
 * listens through observe(), which returns a handle that stops delivery once it is cancelled or
 * released. Together the tests fix the rules of the centre. Only exact raw spellings parse, and
 * anything else reads as standard. Raw values and scales follow one order. Every set is written,
 * but only real changes are delivered. Observers may call setTextSize again from inside a
 * delivery. Each centre keeps the choice it loaded even when the store changes underneath it.
 */
#include <CoreUI/Design/TextSize.h>

#include <gtest/gtest.h>

using BaseDefaults::InMemoryUserDefaults;

namespace {

// An invalid QVariant leaves the key unset, so the "missing" row has no entry at all rather than
// an empty one.
std::shared_ptr<InMemoryUserDefaults> storeWith(const QVariant &value)
{
    auto store = std::make_shared<InMemoryUserDefaults>();
    if (value.isValid())
        store->setValue(QZTextSizeCenter::preferenceKey, value);
    return store;
}

QVariant storedValue(const std::shared_ptr<InMemoryUserDefaults> &store)
{
    // Reads the store directly, bypassing every centre, so the tests see what was actually
    // persisted.
    return store->value(QZTextSizeCenter::preferenceKey);
}

TEST(TextSizeCenter, ReadsTheStoredChoiceAndAnythingElseAsStandard)
{
    struct Case
    {
        const char *name;
        QVariant stored;
        QZTextSize expected;
    };
    // Only the exact lowercase raw strings map to a size. A different case, the underscore
    // spelling, an empty string, a number and a byte array holding a valid spelling all fall back
    // to standard.
    const Case table[] = {
        {"missing", QVariant(), QZTextSize::standard},
        {"small", QStringLiteral("small"), QZTextSize::small},
        {"large", QStringLiteral("large"), QZTextSize::large},
        {"extraLarge", QStringLiteral("extraLarge"), QZTextSize::extraLarge},
        {"capitalised", QStringLiteral("Large"), QZTextSize::standard},
        {"localization key spelling", QStringLiteral("extra_large"), QZTextSize::standard},
        {"empty", QString(), QZTextSize::standard},
        {"number", QVariant(2), QZTextSize::standard},
        {"bytes", QVariant(QByteArray("large")), QZTextSize::standard},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        const auto store = storeWith(row.stored);
        const QZTextSizeCenter center(store);
        EXPECT_EQ(center.snapshot().selectedTextSize, row.expected);
        // For the "missing" row both sides are invalid QVariants, so this also expects that no
        // default was stored for the key.
        EXPECT_EQ(storedValue(store), row.stored) << "reading never writes back";
    }
}

TEST(TextSizeCenter, RawValuesRoundTripInOrder)
{
    QStringList raws;
    // The size list runs small, standard, large, extraLarge, as the list check below pins, and
    // each raw value must parse back to its own size.
    for (QZTextSize size : allTextSizes) {
        raws << toRaw(size);
        EXPECT_EQ(textSizeFromRaw(toRaw(size)), size);
    }
    EXPECT_EQ(raws, (QStringList{QStringLiteral("small"), QStringLiteral("standard"), QStringLiteral("large"),
                                 QStringLiteral("extraLarge")}));
}

TEST(TextSizeCenter, ScalesGrowWithTheSize)
{
    EXPECT_EQ(textScale(QZTextSize::standard), 1.0);
    // Compares neighbours in that order, so small must be below the unit scale of standard and
    // each larger size strictly above the one before.
    for (std::size_t index = 1; index < allTextSizes.size(); ++index)
        EXPECT_LT(textScale(allTextSizes[index - 1]), textScale(allTextSizes[index]));
}

TEST(TextSizeCenter, EverySetIsStoredButOnlyChangesAreObserved)
{
    const auto store = storeWith(QStringLiteral("large"));
    QZTextSizeCenter center(store);
    QList<QZTextSize> seen;
    const auto observation =
        center.observe(false, [&](const QZTextSizeSnapshot &snapshot) { seen << snapshot.selectedTextSize; });

    // The store is changed behind the centre's back. Setting large, which the centre already
    // holds, still rewrites "large" but notifies no one, so the change check uses the centre's own
    // choice and not the store.
    store->setValue(QZTextSizeCenter::preferenceKey, QStringLiteral("tampered"));
    center.setTextSize(QZTextSize::large);
    EXPECT_EQ(storedValue(store), QStringLiteral("large"));
    EXPECT_TRUE(seen.isEmpty());

    center.setTextSize(QZTextSize::small);
    EXPECT_EQ(storedValue(store), QStringLiteral("small"));
    EXPECT_EQ(seen, QList<QZTextSize>{QZTextSize::small});
    // A new centre over the same store loads the persisted "small".
    EXPECT_EQ(QZTextSizeCenter(store).snapshot().selectedTextSize, QZTextSize::small);
}

TEST(TextSizeCenter, DeliversTheCurrentChoiceOnlyWhenAsked)
{
    QZTextSizeCenter center(storeWith(QStringLiteral("extraLarge")));
    QList<QZTextSize> eager;
    QList<QZTextSize> lazy;
    // Passing true delivers the current snapshot at once. Passing false waits for the next change.
    const auto first = center.observe(true, [&](const QZTextSizeSnapshot &s) { eager << s.selectedTextSize; });
    const auto second = center.observe(false, [&](const QZTextSizeSnapshot &s) { lazy << s.selectedTextSize; });
    EXPECT_EQ(eager, QList<QZTextSize>{QZTextSize::extraLarge});
    EXPECT_TRUE(lazy.isEmpty());

    center.setTextSize(QZTextSize::small);
    EXPECT_EQ(eager, (QList<QZTextSize>{QZTextSize::extraLarge, QZTextSize::small}));
    EXPECT_EQ(lazy, QList<QZTextSize>{QZTextSize::small});
}

TEST(TextSizeCenter, CancelledOrReleasedObservationsHearNothing)
{
    QZTextSizeCenter center(storeWith({}));
    int cancelledCalls = 0;
    int releasedCalls = 0;
    int keptCalls = 0;
    auto cancelled = center.observe(false, [&](const QZTextSizeSnapshot &) { ++cancelledCalls; });
    auto released = center.observe(false, [&](const QZTextSizeSnapshot &) { ++releasedCalls; });
    const auto kept = center.observe(false, [&](const QZTextSizeSnapshot &) { ++keptCalls; });

    // A second cancel must be harmless, and dropping the shared handle must end delivery just as
    // cancel does.
    cancelled->cancel();
    cancelled->cancel();
    released.reset();
    center.setTextSize(QZTextSize::large);

    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(releasedCalls, 0);
    EXPECT_EQ(keptCalls, 1);
}

TEST(TextSizeCenter, ObservationOutlivingItsCentreCancelsHarmlessly)
{
    auto center = std::make_unique<QZTextSizeCenter>(storeWith({}));
    auto observation = center->observe(false, [](const QZTextSizeSnapshot &) {});
    // The centre is destroyed first, so cancelling and releasing the handle afterwards must not
    // reach back into it. The test passes simply by not crashing.
    center.reset();
    observation->cancel();
    observation.reset();
}

TEST(TextSizeCenter, ObserversMayChangeTheSizeAgainWithoutDeadlock)
{
    const auto store = storeWith({});
    QZTextSizeCenter center(store);
    QList<QZTextSize> seen;
    // The nested setTextSize call runs during a delivery. Both changes reach the observer in
    // order, small and then large, and large is the choice that ends up stored.
    const auto observation = center.observe(false, [&](const QZTextSizeSnapshot &snapshot) {
        seen << snapshot.selectedTextSize;
        if (snapshot.selectedTextSize == QZTextSize::small)
            center.setTextSize(QZTextSize::large);
    });
    center.setTextSize(QZTextSize::small);
    EXPECT_EQ(seen, (QList<QZTextSize>{QZTextSize::small, QZTextSize::large}));
    EXPECT_EQ(center.snapshot().selectedTextSize, QZTextSize::large);
    EXPECT_EQ(storedValue(store), QStringLiteral("large"));
}

TEST(TextSizeCenter, KeepsItsOwnChoiceWhenAnotherCentreWritesTheStore)
{
    const auto store = storeWith(QStringLiteral("small"));
    const QZTextSizeCenter reader(store);
    // A temporary centre writes extraLarge to the shared store. The reader still reports small, so
    // a centre does not pick up outside writes to the store.
    QZTextSizeCenter(store).setTextSize(QZTextSize::extraLarge);
    EXPECT_EQ(reader.snapshot().selectedTextSize, QZTextSize::small);
}

} // namespace
