/*
 * Tests preview keys, the byte-limited least-recently-used preview image store, and the strip
 * image provider that answers preview keys from the store and passes every other request to the
 * page's loader.
 */
#include <BerthixUI/IconStyleSettings/IconSettingsPreviewImageStore.h>

#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A test app whose bundle ID is also its name, with the path "/Applications/<id>.app" and an
// optional icon path.
BerthixDockApp app(const QString &bundleID, std::optional<QString> iconPath)
{
    return BerthixDockApp(bundleID, u"/Applications/"_s + bundleID + u".app"_s, bundleID, std::move(iconPath),
                          std::nullopt, 0, std::nullopt);
}

TEST(IconSettingsPreviewTest, KeysNameStyleApplicationAndIcon)
{
    // The key joins a marker, the style's raw name, bundle ID, app path and icon path with "|"; a
    // missing icon path leaves the last field empty.
    EXPECT_EQ(BerthixIconSettingsPreview::key(BerthixIconStyleID::mono, app(u"com.example.a"_s, std::nullopt)),
              u"__icon_settings_preview__|line_mono|com.example.a|/Applications/com.example.a.app|"_s);
    const BerthixDockApp withIcon = app(u"com.example.a"_s, u"/icons/a.icns"_s);
    const QString rose = BerthixIconSettingsPreview::key(BerthixIconStyleID::roseGold, withIcon);
    EXPECT_NE(rose, BerthixIconSettingsPreview::key(BerthixIconStyleID::obsidian, withIcon));
    EXPECT_NE(rose, BerthixIconSettingsPreview::key(BerthixIconStyleID::roseGold,
                                                    app(u"com.example.a"_s, u"/icons/b.icns"_s)));
    EXPECT_TRUE(BerthixIconSettingsPreview::isPreviewKey(rose));
    // The marker counts only at the start of the key, not inside a path.
    EXPECT_FALSE(BerthixIconSettingsPreview::isPreviewKey(u"/icons/__icon_settings_preview__|x"_s));
}

TEST(IconSettingsPreviewTest, TheStoreDropsTheLeastRecentlyUsedPastItsLimit)
{
    // A 10-byte limit: a and b make 8 bytes; after a is read, adding c would reach 12, so b, the
    // least recently used, is dropped.
    BerthixIconSettingsPreviewImageStore store(10);
    store.store(QByteArray(4, 'a'), u"a"_s);
    store.store(QByteArray(4, 'b'), u"b"_s);
    EXPECT_EQ(store.data(u"a"_s), QByteArray(4, 'a')) << "reading makes a the most recent";
    store.store(QByteArray(4, 'c'), u"c"_s);
    EXPECT_EQ(store.data(u"b"_s), std::nullopt);
    EXPECT_TRUE(store.data(u"a"_s) && store.data(u"c"_s));
    // Replacing a with 2 bytes gives 2 + 4 = 6, not 10.
    store.store(QByteArray(2, 'A'), u"a"_s);
    EXPECT_EQ(store.byteCount(), 6) << "a replacement counts once";
    // Eleven bytes exceed the whole limit, so x is refused and a and c stay, keeping the count at
    // 6.
    store.store(QByteArray(11, 'x'), u"x"_s);
    EXPECT_EQ(store.data(u"x"_s), std::nullopt) << "data past the whole limit is not kept";
    EXPECT_EQ(store.byteCount(), 6);
}

TEST(IconSettingsPreviewTest, ThePreviewStripAnswersPreviewKeysFromTheStoreOnly)
{
    BerthixIconSettingsPreviewImageStore store;
    QList<QString> asked;
    const BerthixDockImageProvider page = [&asked](BerthixDockApp asking) -> QCoro::Task<std::optional<QByteArray>> {
        asked.append(asking.bundleID());
        co_return QByteArray("page icon");
    };
    // Wraps the page's loader; the lambda records each bundle ID it is asked for.
    const BerthixDockImageProvider strip = berthixIconSettingsPreviewStripImageProvider(page, store);
    const QString stored = BerthixIconSettingsPreview::key(BerthixIconStyleID::sakura, app(u"stored"_s, std::nullopt));
    store.store("styled", stored);
    const QString missing = BerthixIconSettingsPreview::key(BerthixIconStyleID::sakura, app(u"gone"_s, std::nullopt));

    EXPECT_EQ(BerthixTesting::runTask(strip(app(u"stored"_s, stored))), QByteArray("styled"));
    // A preview key missing from the store yields nothing.
    EXPECT_EQ(BerthixTesting::runTask(strip(app(u"gone"_s, missing))), std::nullopt)
        << "an evicted preview key is never handed to the page's loader as a path";
    EXPECT_EQ(BerthixTesting::runTask(strip(app(u"plain"_s, std::nullopt))), QByteArray("page icon"));
    EXPECT_EQ(BerthixTesting::runTask(strip(app(u"file"_s, u"/icons/file.icns"_s))), QByteArray("page icon"));
    // Only the two apps without preview keys reached the page's loader.
    EXPECT_EQ(asked, (QList<QString>{u"plain"_s, u"file"_s}));
}

} // namespace
