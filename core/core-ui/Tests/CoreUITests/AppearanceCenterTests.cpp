/*
 * Tests how an appearance center reads a stored preference into a snapshot, writes choices back to
 * a user-defaults store, notifies observers and applies the choice to the running application.
 * Each test builds a center over an in-memory store seeded by storeWith. TearDown clears the
 * application-wide override, so one test's choice never carries into the next. install applies the
 * stored choice to the application. setAppearance before install only stores and publishes; after
 * install it also applies. Each observation token lives until its test body ends.
 */
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/ApplicationAppearance.h>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using CorvaneCoreUI::Appearance;
using BaseDefaults::InMemoryUserDefaults;

namespace {

class AppearanceCenterTest : public ::testing::Test
{
protected:
    // The override is process-wide state on the single QApplication, so it is reset to nullopt
    // (follow the system) after every test.
    void TearDown() override { CorvaneCoreUI::setApplicationAppearance(*application(), std::nullopt); }

    // qobject_cast gives null when the instance is only a QCoreApplication, and callers
    // dereference the result, so these tests need a QApplication running.
    static QApplication *application() { return qobject_cast<QApplication *>(QCoreApplication::instance()); }

    static std::shared_ptr<InMemoryUserDefaults> storeWith(const QVariant &value)
    {
        auto store = std::make_shared<InMemoryUserDefaults>();
        // A default QVariant is invalid and leaves the key absent, which models "never chosen" as
        // distinct from any stored value.
        if (value.isValid())
            store->setValue(QZAppearanceCenter::preferenceKey, value);
        return store;
    }

    static std::optional<Appearance> appliedAppearance()
    {
        return CorvaneCoreUI::applicationAppearance(*application());
    }
};

TEST_F(AppearanceCenterTest, ReadsTheStoredChoiceAndAnythingElseAsSystem)
{
    struct Case
    {
        const char *name;
        QVariant stored;
        QZAppAppearance expected;
    };
    // Only the exact lowercase strings map to light and dark; "Dark", the number 1 and true all
    // read as system, the same as a missing key.
    const Case table[] = {
        {"missing", QVariant(), QZAppAppearance::system},
        {"light", QStringLiteral("light"), QZAppAppearance::light},
        {"dark", QStringLiteral("dark"), QZAppAppearance::dark},
        {"capitalised", QStringLiteral("Dark"), QZAppAppearance::system},
        {"number", QVariant(1), QZAppAppearance::system},
        {"boolean", QVariant(true), QZAppAppearance::system},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        const auto store = storeWith(row.stored);
        EXPECT_EQ(QZAppearanceCenter(store).snapshot().selectedAppearance, row.expected);
        // Reading must leave the stored value untouched, even a value it could not parse.
        EXPECT_EQ(store->value(QZAppearanceCenter::preferenceKey), row.stored);
    }
}

TEST_F(AppearanceCenterTest, InstallAppliesTheStoredChoiceToTheApplication)
{
    QZAppearanceCenter dark(storeWith(QStringLiteral("dark")));
    dark.install(application());
    EXPECT_EQ(appliedAppearance(), Appearance::dark);
    EXPECT_EQ(CorvaneCoreUI::effectiveAppearance(), Appearance::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QZColorTokens::system().background.primary.qzResolvedCGColor(Appearance::dark));

    // An empty brace argument builds an invalid QVariant, so no key is written and the center
    // follows the system.
    QZAppearanceCenter followsSystem(storeWith({}));
    followsSystem.install(application());
    EXPECT_EQ(appliedAppearance(), std::nullopt);
    // With no override the effective appearance comes out light in this run, and the window
    // palette colour is the light resolution of the same token.
    EXPECT_EQ(CorvaneCoreUI::effectiveAppearance(), Appearance::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QZColorTokens::system().background.primary.qzResolvedCGColor(Appearance::light));
}

TEST_F(AppearanceCenterTest, AChoiceBeforeInstallIsStoredAndPublishedThenAppliedAtInstall)
{
    const auto store = storeWith({});
    QZAppearanceCenter center(store);
    QList<QZAppAppearance> seen;
    // Passing false means the current snapshot is not delivered on subscribing, so seen only
    // collects changes; keeping the returned token in a local keeps the subscription alive.
    const auto observation =
        center.observe(false, [&](const QZAppearanceSnapshot &snapshot) { seen << snapshot.selectedAppearance; });

    center.setAppearance(QZAppAppearance::dark);
    EXPECT_EQ(store->value(QZAppearanceCenter::preferenceKey), QStringLiteral("dark"));
    EXPECT_EQ(seen, QList<QZAppAppearance>{QZAppAppearance::dark});
    // Before install, setAppearance stores and notifies but leaves the application without an
    // override.
    EXPECT_EQ(appliedAppearance(), std::nullopt);

    center.install(application());
    EXPECT_EQ(appliedAppearance(), Appearance::dark);
}

TEST_F(AppearanceCenterTest, SettingTheSameChoiceRewritesAndReappliesWithoutNotifying)
{
    const auto store = storeWith(QStringLiteral("light"));
    QZAppearanceCenter center(store);
    center.install(application());
    int calls = 0;
    const auto observation = center.observe(false, [&](const QZAppearanceSnapshot &) { ++calls; });

    // Corrupting the store and clearing the override shows that setting the unchanged choice still
    // rewrites the store and reapplies, while observers hear nothing because the selection did not
    // change.
    store->setValue(QZAppearanceCenter::preferenceKey, QStringLiteral("tampered"));
    CorvaneCoreUI::setApplicationAppearance(*application(), std::nullopt);
    center.setAppearance(QZAppAppearance::light);

    EXPECT_EQ(store->value(QZAppearanceCenter::preferenceKey), QStringLiteral("light"));
    EXPECT_EQ(appliedAppearance(), Appearance::light);
    EXPECT_EQ(calls, 0);

    // A real change to system clears the override and notifies exactly once.
    center.setAppearance(QZAppAppearance::system);
    EXPECT_EQ(appliedAppearance(), std::nullopt);
    EXPECT_EQ(calls, 1);
}

TEST_F(AppearanceCenterTest, DeliversTheCurrentChoiceOnceWhenAskedAndCancelsTwiceHarmlessly)
{
    QZAppearanceCenter center(storeWith(QStringLiteral("dark")));
    QList<QZAppAppearance> seen;
    const auto observation =
        center.observe(true, [&](const QZAppearanceSnapshot &snapshot) { seen << snapshot.selectedAppearance; });
    EXPECT_EQ(seen, QList<QZAppAppearance>{QZAppAppearance::dark});
    // A second cancel is a no-op, and after cancelling the later change to light is not delivered,
    // so seen keeps its one entry.
    observation->cancel();
    observation->cancel();
    center.setAppearance(QZAppAppearance::light);
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(AppearanceCenterTest, PaletteChangeReachesOpenWidgets)
{
    QWidget widget;
    // The widget is shown so that it receives the palette-change events posted to open widgets.
    widget.show();
    QZAppearanceCenter center(storeWith({}));
    center.install(application());
    center.setAppearance(QZAppAppearance::dark);
    // Qt hands the new application palette to widgets through posted events.
    QCoreApplication::processEvents();
    EXPECT_EQ(widget.palette().color(QPalette::WindowText),
              QZColorTokens::system().content.primary.qzResolvedCGColor(Appearance::dark));
}

} // namespace
