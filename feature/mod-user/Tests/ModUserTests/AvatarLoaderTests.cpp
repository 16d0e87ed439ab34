#include "AvatarTestSupport.h"

#include <QFile>

#include <TestSupport/RunTask.h>

namespace {

using BerthixTesting::runTask;
using ModUserTesting::AvatarTest;

TEST_F(AvatarTest, OnlySecureOrLocalAddressesAreFetched)
{
    struct Row
    {
        const char *url;
        bool allowed;
    };
    // Secure https and loopback http (by address or by localhost) pass; plain http to any other
    // host, other schemes, local files and an empty address are refused.
    for (const Row &row : {Row{"https://example.com/a.png", true}, Row{"http://127.0.0.1:9/a.png", true},
                           Row{"http://localhost/a.png", true}, Row{"http://example.com/a.png", false},
                           Row{"http://10.0.0.1/a.png", false}, Row{"ftp://example.com/a.png", false},
                           Row{"file:///etc/passwd", false}, Row{"", false}})
        EXPECT_EQ(ModUserAvatarLoader::isAllowed(QUrl(QString::fromLatin1(row.url))), row.allowed) << row.url;
    // load itself also gives nothing for an address that isAllowed rejects, not just the static
    // check.
    EXPECT_EQ(runTask(loader.load(QUrl(QStringLiteral("http://example.com/a.png")), {})), std::nullopt);
}

TEST_F(AvatarTest, APictureIsDecodedAndEveryFailureGivesNone)
{
    const std::optional<QImage> image = runTask(loader.load(picture(QStringLiteral("ada.png"), Qt::red), {}));
    ASSERT_TRUE(image.has_value());
    // A pixel inside the 32 by 32 red fill, so the test checks decoded content and not only that
    // decoding succeeded.
    EXPECT_EQ(image->pixelColor(4, 4), QColor(Qt::red));

    QFile garbage(directory() + QStringLiteral("/garbage.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    QFile huge(directory() + QStringLiteral("/huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Sized maximumBytes + 1, one byte past the loader's limit.
    huge.write(QByteArray(ModUserAvatarLoader::maximumBytes + 1, 'x'));
    huge.close();
    for (const char *name : {"missing.png", "garbage.png", "huge.png"})
        EXPECT_EQ(runTask(loader.load(url(QString::fromLatin1(name)), {})), std::nullopt) << name;
}

} // namespace
