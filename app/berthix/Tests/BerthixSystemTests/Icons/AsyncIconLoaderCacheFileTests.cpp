/*
 * Checks how the loader names and validates each application's cache file. Parameterized rows pin
 * the exact file name produced from an identity string. A descriptor test shows the fingerprint
 * joins a version tag, the identity, the followed icon file's path, its modification time in
 * seconds with one decimal, and its size. Further rows place different contents at the cache file
 * before a fetch, then check whether the loader returns the stored bytes without rendering or
 * renders again and rewrites the file. Two last tests cover a cache folder that cannot be created
 * and a loader restarted over an existing cache.
 */
#include <BerthixSystem/Icons/BerthixIconCacheDescriptor.h>

#include <QFile>
#include <QFileInfo>

#include <BerthixSystem/Icons/BerthixIconDiskCacheRecord.h>
#include <HostPlatform/PropertyListCodec.h>

#include "AsyncIconLoaderFixture.h"

using namespace IconTesting;
using HostPlatform::PropertyList;

namespace {

// One row: a label for the test name, the identity passed to fileName(), and the exact name
// expected back.
struct FileNameCase
{
    const char *name;
    const char *identity;
    const char *fileName;
};

class AsyncIconLoaderFileNameTest : public ::testing::TestWithParam<FileNameCase>
{
};

// The row hashBelowTwoToThe60 expects fifteen hex digits, d31315ae1e2d14a, so a value below 16^15
// is written without a padding zero rather than as sixteen digits.
TEST_P(AsyncIconLoaderFileNameTest, IsTheIdentitysHashInHexadecimalWithoutLeadingZeros)
{
    EXPECT_EQ(BerthixIconCacheDescriptor::fileName(QString::fromUtf8(GetParam().identity)),
              QString::fromUtf8(GetParam().fileName));
}

// The empty identity still gets a name, and the non-ASCII row is hashed from its UTF-8 bytes; the
// final lambda turns each row's label into its test name.
INSTANTIATE_TEST_SUITE_P(
    Identities, AsyncIconLoaderFileNameTest,
    ::testing::Values(FileNameCase{"empty", "", "cbf29ce484222325.iconcache"},
                      FileNameCase{"bundleOnly", "com.example.app|/Applications/Example.app|",
                                   "a32a23c0391b952f.iconcache"},
                      FileNameCase{"withIconPath", "com.example.app|/Applications/Example.app|/icons/custom.png",
                                   "96ae5120aad9e7cd.iconcache"},
                      FileNameCase{"nonAsciiAsUtf8", "Über|/Applications/Ü.app|", "ffb21f66b3b5753c.iconcache"},
                      FileNameCase{"hashBelowTwoToThe60", "com.example.app10||", "d31315ae1e2d14a.iconcache"}),
    [](const auto &info) { return std::string(info.param.name); });

using AsyncIconLoaderDescriptorTest = AsyncIconLoaderTest;

TEST_F(AsyncIconLoaderDescriptorTest, FingerprintFollowsTheIconSourcesPathTimeAndSize)
{
    // The bundle does not exist, so the expected fingerprint uses the bundle path as the followed
    // file, with time 0.0 and size 0; the empty field between the two paths is the absent icon
    // path.
    const BerthixDockApp ghost = app(QStringLiteral("com.example.ghost"), QStringLiteral("/nonexistent/Ghost.app"));
    const QString ghostFingerprint =
        QStringLiteral("v1|com.example.ghost|/nonexistent/Ghost.app||/nonexistent/Ghost.app|0.0|0");
    // Without a directory the descriptor carries no file URL, and both of its string fields equal
    // the fingerprint.
    EXPECT_EQ(BerthixIconCacheDescriptor::make(ghost, std::nullopt),
              (BerthixIconCacheDescriptor{ghostFingerprint, ghostFingerprint, std::nullopt}));
    // The file URL is the given directory joined to the file name, even for a directory that is
    // never created.
    EXPECT_EQ(BerthixIconCacheDescriptor::make(ghost, QStringLiteral("/cache/icon-thumbnails")).fileURL,
              QStringLiteral("/cache/icon-thumbnails/79b80bda74d5fb80.iconcache"));

    // An icon inside the bundle's own resources is no override, but its file is still the one followed.
    const QString bundle = createBundle(QStringLiteral("Maps"), QStringLiteral("com.example.maps"), Qt::blue);
    const QString ownIcon = bundle + QStringLiteral("/Contents/Resources/AppIcon.icns");
    // The size is read from the written icon file, so the expectation follows whatever
    // createBundle wrote.
    const qint64 size = QFileInfo(ownIcon).size();
    const BerthixDockApp maps = app(QStringLiteral("com.example.maps"), bundle, ownIcon);
    const QString identity = QStringLiteral("com.example.maps|") + bundle + u'|' + ownIcon;
    const struct
    {
        qint64 modifiedMilliseconds;
        const char *text;
    } times[] = {{1'700'000'000'000, "1700000000.0"}, {1'700'000'000'500, "1700000000.5"}};
    for (const auto &time : times) {
        setModified(ownIcon, QDateTime::fromMSecsSinceEpoch(time.modifiedMilliseconds));
        const BerthixIconCacheDescriptor descriptor = BerthixIconCacheDescriptor::make(maps, cacheDirectory());
        EXPECT_EQ(descriptor.sourceFingerprint, QStringLiteral("v1|") + identity + u'|' + ownIcon + u'|'
                                                    + QString::fromUtf8(time.text) + u'|' + QString::number(size));
        EXPECT_EQ(descriptor.memoryKey, descriptor.sourceFingerprint);
        // The name comes from the identity alone, so a new modification time changes the
        // fingerprint but keeps the same file.
        EXPECT_EQ(descriptor.fileURL, cacheDirectory() + u'/' + BerthixIconCacheDescriptor::fileName(identity));
    }
}

// trusted says whether the loader should return the stored bytes as they are, with no render.
struct CacheFileCase
{
    const char *name;
    // What lies at the application's cache file before the request, given the fingerprint it should carry.
    QByteArray (*content)(const QString &fingerprint);
    bool trusted;
};

// Not an image: a fetch that returns these bytes can only have read them from the file.
const QByteArray cachedPicture("a picture from an earlier run");

QByteArray binary(const PropertyList &value)
{
    return HostPlatform::PropertyListCodec::encode(value, HostPlatform::PropertyListFormat::Binary);
}

// Writes the three keys the loader reads as a binary property list, so a row can vary just the
// version and the fingerprint.
QByteArray record(std::int64_t version, const QString &fingerprint)
{
    PropertyList::Dictionary dictionary;
    dictionary.set(QStringLiteral("version"), PropertyList::integer(version));
    dictionary.set(QStringLiteral("sourceFingerprint"), PropertyList::text(fingerprint));
    dictionary.set(QStringLiteral("rasterData"), PropertyList::data(cachedPicture));
    return binary(dictionary);
}

class AsyncIconLoaderCacheFileTest
    : public AsyncIconLoaderTest
    , public ::testing::WithParamInterface<CacheFileCase>
{
};

TEST_P(AsyncIconLoaderCacheFileTest, IsTrustedOnlyWithVersionOneAndTheSameFingerprintElseReplaced)
{
    const BerthixDockApp maps = redOverrideApp();
    const BerthixIconCacheDescriptor descriptor = BerthixIconCacheDescriptor::make(maps, cacheDirectory());
    // The file goes where the descriptor points, under the temporary folder's
    // config/icon-thumbnails, which is the folder cacheDirectory() names.
    const QString file =
        temp.createFile(QStringLiteral("config/icon-thumbnails/") + QFileInfo(*descriptor.fileURL).fileName(),
                        GetParam().content(descriptor.sourceFingerprint));
    const auto loader = makeLoader(cacheDirectory());

    const Picture picture = fetch(*loader, maps);

    // Accepted content comes back byte for byte and the cpu lane never runs.
    if (GetParam().trusted) {
        EXPECT_EQ(picture, cachedPicture);
        EXPECT_EQ(lanes.renders(), 0);
        return;
    }
    // Any rejected content costs exactly one render of the red override, and the result overwrites
    // the file.
    EXPECT_EQ(lanes.renders(), 1);
    EXPECT_EQ(centreColour(decodedPng(picture)), QColor(Qt::red));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The rewrite uses the same binary encoding as record() and decodes to exactly version 1, the
    // current fingerprint and the rendered bytes.
    EXPECT_TRUE(bytes.startsWith("bplist00"));
    PropertyList::Dictionary expected;
    expected.set(QStringLiteral("version"), PropertyList::integer(1));
    expected.set(QStringLiteral("sourceFingerprint"), PropertyList::text(descriptor.sourceFingerprint));
    expected.set(QStringLiteral("rasterData"), PropertyList::data(*picture));
    EXPECT_EQ(HostPlatform::PropertyListCodec::decode(bytes), PropertyList(expected));
}

// Only matchingRecord is accepted; each other row breaks one condition: no bytes, a version other
// than 1, a fingerprint with one extra character, bytes that are no property list, an array
// instead of a dictionary, or a version stored as text.
INSTANTIATE_TEST_SUITE_P(
    Contents, AsyncIconLoaderCacheFileTest,
    ::testing::Values(
        CacheFileCase{"matchingRecord", [](const QString &fingerprint) { return record(1, fingerprint); }, true},
        CacheFileCase{"emptyFile", [](const QString &) { return QByteArray(); }, false},
        CacheFileCase{"versionTwo", [](const QString &fingerprint) { return record(2, fingerprint); }, false},
        CacheFileCase{"otherFingerprint",
                      [](const QString &fingerprint) { return record(1, fingerprint + QStringLiteral("0")); }, false},
        CacheFileCase{"notAPropertyList", [](const QString &) { return QByteArray("\x89PNG damaged"); }, false},
        CacheFileCase{
            "arrayAtTheTop",
            [](const QString &fingerprint) { return binary(PropertyList::Array{PropertyList::text(fingerprint)}); },
            false},
        CacheFileCase{"versionAsText",
                      [](const QString &fingerprint) {
                          PropertyList::Dictionary dictionary;
                          dictionary.set(QStringLiteral("version"), PropertyList::text(QStringLiteral("1")));
                          dictionary.set(QStringLiteral("sourceFingerprint"), PropertyList::text(fingerprint));
                          dictionary.set(QStringLiteral("rasterData"), PropertyList::data(cachedPicture));
                          return binary(dictionary);
                      },
                      false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AsyncIconLoaderTest, ACacheThatCannotBeWrittenStillServesThePictureFromMemory)
{
    const BerthixDockApp maps = redOverrideApp();
    // A plain file sits where the cache folder would go, so the folder cannot be created and the
    // write fails.
    temp.createFile(QStringLiteral("config/icon-thumbnails"), "a file where the folder should be");
    const auto loader = makeLoader(cacheDirectory());

    const Picture picture = fetch(*loader, maps);
    EXPECT_TRUE(picture);
    // The repeat is served from memory, as renders stays at 1.
    EXPECT_EQ(fetch(*loader, maps), picture);
    EXPECT_EQ(lanes.renders(), 1);
}

TEST_F(AsyncIconLoaderTest, ARestartedLoaderFindsThePictureOnDisk)
{
    const BerthixDockApp maps = redOverrideApp();
    // The first loader is destroyed at the end of this statement, so the second one can only have
    // found the picture in the file the first one wrote.
    const Picture rendered = fetch(*makeLoader(cacheDirectory()), maps);

    EXPECT_EQ(fetch(*makeLoader(cacheDirectory()), maps), rendered);
    EXPECT_EQ(lanes.renders(), 1);
}

} // namespace
