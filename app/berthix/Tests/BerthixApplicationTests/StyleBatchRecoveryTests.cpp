/*
 * Tests two parts of the style coordinator: recovery of an interrupted batch transaction, and the
 * batch that styles only applications that have no icon. Recovery returns false when there is no
 * transaction file. When a record exists, recovery restores and saves the configuration it
 * recorded and leaves the applicator untouched. An unreadable file throws once, and the next call
 * returns false. The fill batch needs a known active style, skips applications that already have
 * an icon or whose bundle is absent, and counts failed renders apart from changed applications.
 */
#include "StatusKey.h"
#include "StyleBatchFixture.h"

#include <QFile>
#include <QFileInfo>

#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;

using BerthixApplicationTesting::key;

namespace {

using StyleBatchRecoveryTest = StyleBatchTest;

TEST_F(StyleBatchRecoveryTest, ALeftOverTransactionPutsItsConfigurationBackAndSavesIt)
{
    // Nothing has been written yet, so recovery reports that it found no transaction.
    EXPECT_FALSE(run(styles->recoverInterruptedTransaction()));

    BerthixIconBatchTransactionRecord left;
    left.previousConfig.activeStyle = QStringLiteral("obsidian");
    left.previousConfig.customIcons.insert(QStringLiteral("com.example.a"), QStringLiteral("/obsidian/a.png"));
    // Writes the record as a batch would at its start, then changes the live style and icons so
    // that recovery has something to put back.
    BerthixIconBatchTransactionStore(transactionPath()).begin(left);
    runtime->setGlobalStyle(QStringLiteral("sakura"));
    runtime->setGlobalCustomIcon(QStringLiteral("com.example.b"), QStringLiteral("/sakura/b.png"), false);

    EXPECT_TRUE(run(styles->recoverInterruptedTransaction()));

    EXPECT_EQ(runtime->globalStyle(), QStringLiteral("obsidian"));
    EXPECT_EQ(runtime->globalCustomIcons(), left.previousConfig.customIcons);
    EXPECT_EQ(storedConfig().globalIcons.activeStyle, QStringLiteral("obsidian"));
    EXPECT_FALSE(QFileInfo::exists(transactionPath()));
    // Recovery restores only the configuration; it makes no applicator calls.
    EXPECT_TRUE(applicator->calls().isEmpty());
}

TEST_F(StyleBatchRecoveryTest, AnUndecodableTransactionIsReportedAndNoLongerBlocks)
{
    QFile file(transactionPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a property list");
    file.close();

    // The file cannot be decoded, so the first call throws. The second call returning false shows
    // the bad file no longer stands in the way of recovery.
    EXPECT_ANY_THROW(run(styles->recoverInterruptedTransaction()));
    EXPECT_FALSE(run(styles->recoverInterruptedTransaction()));
}

TEST_F(StyleBatchRecoveryTest, TheFillStylesOnlyApplicationsWithoutAnyIcon)
{
    const BerthixDockApp a = installedApp(QStringLiteral("com.example.a"), QStringLiteral("A"));
    const BerthixDockApp b = installedApp(QStringLiteral("com.example.b"), QStringLiteral("B"));
    const BerthixDockApp c = installedApp(QStringLiteral("com.example.c"), QStringLiteral("C"));
    const BerthixDockApp d = installedApp(QStringLiteral("com.example.d"), QStringLiteral("D"));
    const BerthixDockApp gone =
        app(QStringLiteral("com.example.gone"), QStringLiteral("Gone"), QStringLiteral("/nowhere.app"));

    EXPECT_EQ(run(styles->applyActiveStyleToMissingIcons({a})).status, key("style_batch.no_active_style"));
    runtime->setGlobalStyle(QStringLiteral("notAStyle"));
    // A style name that matches no known style counts the same as having no style set.
    EXPECT_EQ(run(styles->applyActiveStyleToMissingIcons({a})).status, key("style_batch.no_active_style"));

    runtime->setGlobalStyle(toRaw(BerthixIconStyleID::matcha));
    runtime->setGlobalCustomIcon(d.bundleID(), QStringLiteral("/mine.png"), true);
    // `d` already has a custom icon and the bundle of `gone` does not exist, so neither counts as
    // missing.
    EXPECT_EQ(run(styles->applyActiveStyleToMissingIcons({d, gone})).status, key("style_batch.no_missing_icons"));

    failingRenders->insert(b.bundleID());
    // Trace: `a` and `c` render, `b` is in `failingRenders`, `d` already has an icon, and the
    // repeated `a` is handled once. That gives changed 2, failed 1, and a status carrying "2".
    const BerthixStyleBatchResult result = run(styles->applyActiveStyleToMissingIcons({a, b, a, c, d}));

    EXPECT_EQ(result.status, key("style_batch.filled_missing_icons", {QStringLiteral("2")}));
    EXPECT_EQ(result.changedCount, 2);
    EXPECT_EQ(result.failedCount, 1);
    EXPECT_EQ(result.changedBundleIDs, (BerthixDomain::TextSet{a.bundleID(), c.bundleID()}));
    EXPECT_EQ(storedConfig().globalIcons.customIcons.value(c.bundleID()), renderedPath(c.bundleID()));
    // A failed render adds no configuration entry for its application.
    EXPECT_FALSE(runtime->globalCustomIcons().contains(b.bundleID()));
    EXPECT_EQ(callsOf(QStringLiteral("apply")),
              (QStringList{QStringLiteral("apply com.example.a"), QStringLiteral("apply com.example.c")}));
    // A finished batch leaves no transaction file.
    EXPECT_FALSE(QFileInfo::exists(transactionPath()));
}

} // namespace
