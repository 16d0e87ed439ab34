/*
 * Runs the property-list decoder over folders of property lists collected from real use, and
 * checks both what it accepts and what it refuses. The fixture class skips every test when the
 * fixtures root is absent, so a checkout without the fixtures passes without running them.
 * decodeFolder reads each file of a subfolder in name order and decodes it. It collects top-level
 * dictionaries by file name, and files listed as rejected must raise a Malformed error instead.
 * The tests then look up single files in that map and probe their keys with arrayCount and
 * tileLabel.
 */
#include <HostPlatform/PropertyListCodec.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <TestSupport/RealWorldFixtures.h>
#include <gtest/gtest.h>

namespace {

using HostPlatform::PropertyList;
using HostPlatform::PropertyListCodec;
using HostPlatform::PropertyListDictionary;
using HostPlatform::PropertyListError;

QString fixturesFolder()
{
    return BerthixTesting::realWorldFixtures();
}

// An unopenable file yields an empty array, which decodeFolder reports through its non-empty
// expectation rather than failing here.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RealWorldPropertyLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so decodeFolder never sees a missing
        // root folder.
        if (!QFileInfo(fixturesFolder()).isDir())
            GTEST_SKIP() << "no real-world fixtures at " << fixturesFolder().toStdString();
    }

    // Decodes every file of the folder; returns the top-level dictionaries by file name. Files named in
    // `rejected` must fail with a Malformed error; every other file must decode to a dictionary.
    std::map<QString, PropertyListDictionary> decodeFolder(const QString &relative, const QSet<QString> &rejected)
    {
        std::map<QString, PropertyListDictionary> decoded;
        const QDir folder(fixturesFolder() + QLatin1Char('/') + relative);
        // Only files, sorted by name, are listed, so a subfolder such as dock/invalid is not
        // decoded along with its parent and failures come in a stable order.
        const QStringList names = folder.entryList(QDir::Files, QDir::Name);
        // An empty or missing subfolder fails here rather than passing with nothing checked.
        EXPECT_FALSE(names.isEmpty()) << relative.toStdString();
        for (const QString &name : names) {
            const QByteArray bytes = readFile(folder.filePath(name));
            EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
            try {
                const PropertyList value = PropertyListCodec::decode(bytes);
                EXPECT_FALSE(rejected.contains(name)) << name.toStdString() << " was accepted";
                // A list that decodes to an array or a scalar counts as a failure, since every
                // accepted fixture must hold a dictionary at the top.
                EXPECT_NE(value.asDictionary(), nullptr) << name.toStdString();
                // Guarded because a failed EXPECT does not stop the loop, and dereferencing a null
                // dictionary would crash it.
                if (value.asDictionary())
                    decoded.emplace(name, *value.asDictionary());
            } catch (const PropertyListError &error) {
                EXPECT_TRUE(rejected.contains(name)) << name.toStdString() << ": " << error.what();
                EXPECT_EQ(error.kind(), PropertyListError::Kind::Malformed) << name.toStdString();
            }
        }
        // Catches a rejected name that is misspelt or absent from the folder, whose expectation
        // would otherwise pass with nothing tested.
        for (const QString &name : rejected)
            EXPECT_TRUE(names.contains(name)) << name.toStdString() << " is missing from the fixtures";
        return decoded;
    }
};

// Returns -1 when the key is absent or holds something other than an array, so a test expecting a
// count fails with a distinct value instead of crashing.
qsizetype arrayCount(const PropertyListDictionary &dictionary, const char *key)
{
    const PropertyList *value = dictionary.value(QString::fromLatin1(key));
    return value && value->asArray() ? qsizetype(value->asArray()->size()) : -1;
}

// Assumes the layout persistent-apps → dictionary → tile-data → file-label; any missing level
// dereferences null, so callers check the count first. A label that is not text comes back empty.
QString tileLabel(const PropertyListDictionary &dock, qsizetype index)
{
    const PropertyList &tile = dock.value(QStringLiteral("persistent-apps"))->asArray()->at(std::size_t(index));
    const PropertyList *data = tile.asDictionary()->value(QStringLiteral("tile-data"));
    return data->asDictionary()->value(QStringLiteral("file-label"))->asText().value_or(QString());
}

TEST_F(RealWorldPropertyLists, DockPreferencesDecodeAndOpenStepTextIsRejected)
{
    const auto docks =
        decodeFolder(QStringLiteral("dock"), {QStringLiteral("keanecodes__dotfiles__com.apple.dock.plist"),
                                              QStringLiteral("kuangyujing__dotfiles__com.apple.dock.plist")});
    // Counts only accepted files; the two rejected ones never enter the map.
    ASSERT_EQ(docks.size(), 48u);

    const PropertyListDictionary &largest = docks.at(QStringLiteral("Justmoong__dotfiles__com.apple.dock.plist"));
    EXPECT_EQ(arrayCount(largest, "persistent-apps"), 43);
    EXPECT_EQ(arrayCount(largest, "recent-apps"), 3);

    const PropertyListDictionary &japanese = docks.at(QStringLiteral("kyoya1123__setup__com.apple.dock.plist"));
    EXPECT_EQ(arrayCount(japanese, "persistent-apps"), 16);
    QStringList labels;
    // All 16 labels are collected so that a failure message can list every one of them.
    for (qsizetype i = 0; i < 16; ++i)
        labels.append(tileLabel(japanese, i));
    EXPECT_TRUE(labels.contains(QString::fromUtf8("カレンダー"))) << labels.join(QLatin1Char(',')).toStdString();

    const PropertyListDictionary &stringFlag = docks.at(QStringLiteral("estysdesu__dotFiles__com.apple.dock.plist"));
    // The flag is stored as a string, and the test requires that it come back as the text "0", not
    // as a boolean or an integer.
    EXPECT_EQ(stringFlag.value(QStringLiteral("static-only"))->asText(), QStringLiteral("0"));

    const PropertyListDictionary &floats = docks.at(QStringLiteral("bartier__macos-setup__com.apple.dock.plist"));
    // Compared exactly, so the decoder must hand back the stored real without rounding it.
    EXPECT_EQ(floats.value(QStringLiteral("autohide-time-modifier"))->asReal(), 0.4000000059604645);
    EXPECT_EQ(floats.value(QStringLiteral("tilesize"))->asInteger(), 66);

    // Named .xml, holds a binary list.
    EXPECT_EQ(arrayCount(docks.at(QStringLiteral("vincent2021__config__dock.xml")), "persistent-apps"), 5);
    // Hand-written XML with comments between the keys.
    EXPECT_EQ(
        docks.at(QStringLiteral("nevali__dotfiles__com.apple.dock.plist")).value(QStringLiteral("mineffect"))->asText(),
        QStringLiteral("suck"));
}

TEST_F(RealWorldPropertyLists, DamagedDockPreferencesAreRejected)
{
    const auto accepted =
        decodeFolder(QStringLiteral("dock/invalid"), {QStringLiteral("MartinEBravo__mac-settings__dock.plist"),
                                                      QStringLiteral("pagrawl3__dotfiles__dock.plist")});
    // An empty map means no file in this folder decoded; with both names checked for presence,
    // each one must have failed as Malformed.
    EXPECT_TRUE(accepted.empty());
}

TEST_F(RealWorldPropertyLists, InfoPlistsDecodeAndTheBrokenTemplateIsRejected)
{
    const auto infos =
        decodeFolder(QStringLiteral("infoplist"), {QStringLiteral("AmitBenAmi__zoom-opener-for-mac__1.plist")});
    ASSERT_EQ(infos.size(), 39u);

    // at() throws if the file was not decoded; a missing or non-text CFBundleIdentifier yields an
    // empty string, which the no-identifier check relies on.
    const auto identifier = [&infos](const char *name) {
        const PropertyList *value = infos.at(QString::fromLatin1(name)).value(QStringLiteral("CFBundleIdentifier"));
        return value ? value->asText().value_or(QString()) : QString();
    };
    EXPECT_EQ(identifier("m-dorfman__hueautotemp__1.plist"), QStringLiteral("org.videolan.vlc")); // binary
    EXPECT_EQ(identifier("rfahham__install-mac__2.plist"), QStringLiteral("com.microsoft.VSCode"));
    EXPECT_EQ(identifier("maxall41__SetupMyMac__3.plist"), QStringLiteral("com.cdinnison.roy-LaunchAtLoginHelper"));
    // An unexpanded build variable comes back verbatim; the decoder does no substitution.
    EXPECT_EQ(identifier("rgriebl__brickstore__1.plist"), QStringLiteral("${MACOSX_BUNDLE_GUI_IDENTIFIER}"));
    EXPECT_EQ(identifier("midorineko__alexa-home__2.plist"), QString()) << "no identifier at all";
    // A value written as a string stays text, even though it reads like a boolean.
    EXPECT_EQ(infos.at(QStringLiteral("maxall41__SetupMyMac__2.plist"))
                  .value(QStringLiteral("NSHighResolutionCapable"))
                  ->asText(),
              QStringLiteral("YES"));
}

} // namespace
