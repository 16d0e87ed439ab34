/*
 * Tests the icon-settings preview: the Dock strip preview on the settings page, the sample-app
 * plan, and the style choice cards. Each strip test builds a state with a three-app Dock picture
 * plus a separator and shows it through the fixture's controller. It then reads the fake
 * renderer's request list, the shared preview image store and the icon path each strip tile shows
 * to see what was rendered, kept and drawn. A generation counter on the controller and on each
 * card tells whether an update began a new render. A closed renderer gate holds a render in flight
 * so that a newer update can overtake it.
 */
#include <QtWidgets/QLabel>

#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>
#include <BerthixUI/IconStyleSettings/IconSettingsPreviewImageStore.h>
#include <BerthixUI/IconStyleSettings/IconSettingsPreviewPlan.h>
#include <BerthixUI/IconStyleSettings/IconSettingsPreviewStripView.h>
#include <BerthixUI/IconStyleSettings/IconStyleChoiceView.h>

#include "IconSettingsPageFixture.h"

#include <gtest/gtest.h>

using namespace BerthixUITesting;

namespace {

// Builds one strip tile for the app, with the snapshot id "tile-" plus its bundle ID and ownership
// by profile at the given index.
BerthixDockPreviewItemSnapshot tile(const BerthixDockApp &app, qsizetype index)
{
    return {QStringLiteral("tile-") + app.bundleID(), BerthixDockLayoutItem::fromApp(app),
            BerthixDockPreviewItemOwnership::profile(index)};
}

// A Dock picture of its own per test, so keys stored by one test never serve another.
BerthixIconSettingsState previewState(const QString &prefix, std::optional<BerthixIconStyleID> style)
{
    BerthixIconSettingsState state = iconState({}, style);
    QList<BerthixDockPreviewItemSnapshot> tiles;
    for (const char *name : {"Mail", "Maps", "Notes"})
        tiles.append(tile(iconApp(prefix + QString::fromLatin1(name)), tiles.size()));
    // The separator goes in after Mail, giving Mail, gap, Maps, Notes; it holds no app, so the
    // tests' asDockApp loops skip it.
    tiles.insert(1, {QStringLiteral("gap"), BerthixDockLayoutItem::separator(BerthixDockLayoutItem::spacerType()),
                     BerthixDockPreviewItemOwnership::profile(1)});
    state.dockPreview = BerthixIconSettingsDockPreview::empty().replacingItems(tiles);
    state.dockPreview.iconRevision = 7;
    // The style cards draw other applications, so every render of these is the strip's.
    for (int number = 0; number < 6; ++number)
        state.dockPreview.styleSampleApps.append(iconApp(QStringLiteral("Sample%1").arg(number)));
    return state;
}

class IconSettingsDockPreviewTest : public IconSettingsPageTest
{
protected:
    // The icon path of the strip's tile for the application: a preview key once its styled icon is shown.
    std::optional<QString> shownIconPath(const QString &bundleID) const
    {
        // A missing tile yields "<no tile>", so it can never pass for either a preview key or
        // std::nullopt.
        BerthixIconItemTileView *shown = controller->previewStrip()->dockStrip()->iconTile(bundleID);
        if (!shown)
            return QStringLiteral("<no tile>");
        // std::nullopt is what the refusal test expects for a tile left with its system icon.
        return shown->configuration().presentation.item.app()->iconPath();
    }
    QStringList stripRequestsFor(BerthixIconStyleID style, const QString &prefix) const
    {
        QStringList requests;
        // The prefix is the style's raw name, "/com.example." and the lowercased test prefix, e.g.
        // sakura and "raced" match the requests for racedMail, racedMaps and racedNotes; the
        // Sample apps drawn by the style cards never match.
        for (const QString &request : renderer.state().requests)
            if (request.startsWith(toRaw(style) + QStringLiteral("/com.example.") + prefix.toLower()))
                requests.append(request);
        return requests;
    }
    bool settled() const
    {
        // False means runUntil gave up while a preview render was still running.
        return BerthixTesting::runUntil([this] { return !controller->isPreviewRendering(); });
    }
};

TEST_F(IconSettingsDockPreviewTest, StoredIconsAreShownAtOnceWithoutRendering)
{
    const BerthixIconSettingsState state = previewState(QStringLiteral("stored"), BerthixIconStyleID::obsidian);
    // A stored PNG under each app's obsidian key lets the strip draw every tile from the store
    // when shown.
    for (const BerthixDockPreviewItemSnapshot &each : state.dockPreview.items)
        if (const std::optional<BerthixDockApp> app = each.item.asDockApp())
            BerthixIconSettingsPreviewImageStore::shared().store(
                pngOf(Qt::black), BerthixIconSettingsPreview::key(BerthixIconStyleID::obsidian, *app));
    show(state);
    EXPECT_FALSE(controller->isPreviewRendering()) << "no render task";
    // Exactly one tile-set render: the stored icons arrive in the first strip update, not in a
    // second pass.
    EXPECT_EQ(controller->previewStrip()->dockStrip()->tileSetRenderCount(), 1) << "one strip update";
    const BerthixDockApp mail = iconApp(QStringLiteral("storedMail"));
    EXPECT_EQ(shownIconPath(mail.bundleID()), BerthixIconSettingsPreview::key(BerthixIconStyleID::obsidian, mail));
    EXPECT_TRUE(stripRequestsFor(BerthixIconStyleID::obsidian, QStringLiteral("stored")).isEmpty());
}

TEST_F(IconSettingsDockPreviewTest, ANewerInputStopsTheOlderRenderFromWriting)
{
    // With the gate closed the sakura render stays in flight until the test opens it.
    renderer.state().gate.isOpen = false;
    BerthixIconSettingsState state = previewState(QStringLiteral("raced"), BerthixIconStyleID::sakura);
    show(state);
    ASSERT_TRUE(BerthixTesting::runUntil(
        [this] { return stripRequestsFor(BerthixIconStyleID::sakura, QStringLiteral("raced")).size() == 1; }));
    // The generation of the sakura render, compared after the style changes.
    const qint64 older = controller->previewGeneration();

    state.selectedStyle = BerthixIconStyleID::matcha;
    controller->update(state);
    // A changed style starts exactly one new generation.
    EXPECT_EQ(controller->previewGeneration(), older + 1);
    renderer.state().gate.open();
    ASSERT_TRUE(settled());

    const BerthixDockApp mail = iconApp(QStringLiteral("racedMail"));
    // Only the Mail request was ever made for sakura, so the overtaken task stops after its first
    // answer instead of going on to Maps and Notes.
    EXPECT_EQ(stripRequestsFor(BerthixIconStyleID::sakura, QStringLiteral("raced")).size(), 1)
        << "the older task ends with its answer";
    // That late answer is not written to the store either.
    EXPECT_EQ(BerthixIconSettingsPreviewImageStore::shared().data(
                  BerthixIconSettingsPreview::key(BerthixIconStyleID::sakura, mail)),
              std::nullopt);
    EXPECT_EQ(shownIconPath(mail.bundleID()), BerthixIconSettingsPreview::key(BerthixIconStyleID::matcha, mail));
    // The newer matcha render asks for all three apps, and its key is what the Mail tile shows.
    EXPECT_EQ(stripRequestsFor(BerthixIconStyleID::matcha, QStringLiteral("raced")).size(), 3);
}

TEST_F(IconSettingsDockPreviewTest, ARendererAnsweringNothingLeavesTheSystemIcons)
{
    BerthixIconSettingsState state = previewState(QStringLiteral("refused"), BerthixIconStyleID::berryWine);
    // Every app is on the refused list, so the renderer answers nothing for each of them.
    for (const BerthixDockPreviewItemSnapshot &each : state.dockPreview.items)
        if (const std::optional<BerthixDockApp> app = each.item.asDockApp())
            renderer.state().refused.insert(app->bundleID());
    show(state);
    ASSERT_TRUE(settled());
    // Each app is still asked for once, so refusals do not stop the task early.
    EXPECT_EQ(stripRequestsFor(BerthixIconStyleID::berryWine, QStringLiteral("refused")).size(), 3);
    for (const BerthixDockPreviewItemSnapshot &each : state.dockPreview.items) {
        if (const std::optional<BerthixDockApp> app = each.item.asDockApp()) {
            EXPECT_EQ(shownIconPath(app->bundleID()), std::nullopt) << app->bundleID().toStdString();
        }
    }
}

TEST_F(IconSettingsDockPreviewTest, TheSystemPreviewAndAnUnchangedInputDrawNothingNew)
{
    BerthixIconSettingsState state = previewState(QStringLiteral("system"), BerthixIconStyleID::amberDusk);
    // In system mode nothing is rendered for the selected style.
    state.previewMode = BerthixIconSettingsPreviewMode::system;
    show(state);
    EXPECT_TRUE(stripRequestsFor(BerthixIconStyleID::amberDusk, QStringLiteral("system")).isEmpty());
    const qint64 generation = controller->previewGeneration();
    // Only the scope's count changes, which is not a preview input.
    state.scope.eligibleCount = 9;
    controller->update(state);
    EXPECT_EQ(controller->previewGeneration(), generation) << "a changed scope keeps the preview";
    state.previewMode = BerthixIconSettingsPreviewMode::selectedStyle;
    controller->update(state);
    // Switching back to the selected style is a preview input and starts a new generation.
    EXPECT_EQ(controller->previewGeneration(), generation + 1);
}

TEST(IconSettingsSamplesTest, SamplesStayPutAndHoldSixApplicationsAtMost)
{
    BerthixIconSettingsState state = iconState();
    // Eight items where "A" appears twice; the second "A" is last, so the plan's six-item cut
    // takes the first six names.
    for (const char *name : {"A", "B", "C", "D", "E", "F", "G", "A"})
        state.items.append(iconItem(QString::fromLatin1(name)));
    const QList<BerthixDockApp> first = BerthixIconSettingsPreviewPlan::sampleApps({}, state);
    QStringList names;
    for (const BerthixDockApp &app : first)
        names.append(app.name());
    EXPECT_EQ(names, QStringLiteral("A B C D E F").split(u' '));

    // Drops B and puts New at the front of the items.
    state.items.removeAt(1);
    state.items.prepend(iconItem(QStringLiteral("New")));
    names.clear();
    // With the previous samples passed in, survivors keep their order and the freed sixth place
    // goes to New, even though New now leads the items.
    for (const BerthixDockApp &app : BerthixIconSettingsPreviewPlan::sampleApps(first, state))
        names.append(app.name());
    EXPECT_EQ(names, QStringLiteral("A C D E F New").split(u' ')) << "kept in place; the gone one's place refilled";
}

class StyleCardTest : public LocalizationTest
{
protected:
    FakeImageProvider images;
    FakeStyleRenderer renderer;
};

TEST_F(StyleCardTest, AStaleRenderAnswerEndsTheTaskWithoutAskingForThePlainIcon)
{
    BerthixIconStyleChoiceView card(BerthixIconStyleID::lilacDream);
    // The gate holds the CardOld render, and its answer will be a refusal.
    renderer.state().gate.isOpen = false;
    renderer.state().refused.insert(QStringLiteral("com.example.cardold"));
    card.update(false, false, {iconApp(QStringLiteral("CardOld"))}, images.provider(), renderer.renderer());
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return renderer.state().requests.size() == 1; }));

    // The second update overtakes the pending CardOld render before the gate opens.
    card.update(false, false, {iconApp(QStringLiteral("CardNew"))}, images.provider(), renderer.renderer());
    renderer.state().gate.open();
    ASSERT_TRUE(BerthixTesting::runUntil([&card] { return !card.sampleSlot(0)->pixmap().isNull(); }));
    // Two updates with different samples give generation 2.
    EXPECT_EQ(card.generation(), 2);
    // The stale refusal must not fall back to asking the image provider for CardOld's plain icon.
    EXPECT_TRUE(images.state().requests.isEmpty())
        << "the stale answer asked the plain icon of " << images.state().requests.join(u',').toStdString();
    // One sample shows only the first slot.
    EXPECT_TRUE(card.sampleSlot(0)->isVisibleTo(&card));
    EXPECT_FALSE(card.sampleSlot(1)->isVisibleTo(&card));

    const QStringList keys = card.sampleKeys();
    // The same single sample with other flag values changes neither the generation nor the keys.
    card.update(true, true, {iconApp(QStringLiteral("CardNew"))}, images.provider(), renderer.renderer());
    EXPECT_EQ(card.generation(), 2) << "the same samples start no new rendering";
    EXPECT_EQ(card.sampleKeys(), keys);
}

TEST_F(StyleCardTest, ShowsAtMostSixSamplesAndRendersOnlyWhenTheyChange)
{
    BerthixIconStyleChoiceView card(BerthixIconStyleID::deepOcean);
    // No samples before and none after: generation stays 0 and every slot is hidden.
    card.update(true, false, {}, images.provider(), renderer.renderer());
    EXPECT_EQ(card.generation(), 0) << "no samples before and after: no rendering";
    for (int slot = 0; slot < BerthixIconStyleChoiceView::sampleSlotCount; ++slot)
        EXPECT_FALSE(card.sampleSlot(slot)->isVisibleTo(&card));

    QList<BerthixDockApp> nine;
    for (int number = 0; number < 9; ++number)
        nine.append(iconApp(QStringLiteral("Nine%1").arg(number)));
    card.update(true, false, nine, images.provider(), renderer.renderer());
    // Nine apps are cut to six keys, filling slot 5.
    EXPECT_EQ(card.sampleKeys().size(), 6);
    EXPECT_TRUE(card.sampleSlot(5)->isVisibleTo(&card));
    ASSERT_TRUE(BerthixTesting::runUntil([this] { return renderer.state().requests.size() == 6; }));
    // The seventh app, Nine6, is never sent to the renderer.
    EXPECT_FALSE(renderer.state().requests.contains(toRaw(BerthixIconStyleID::deepOcean)
                                                    + QStringLiteral("/com.example.nine6")));
}

} // namespace
