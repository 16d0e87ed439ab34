#include <BerthixApp/Localization/BerthixAppL10n.h>

#include <TestSupport/PrivateHostRoot.h>

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(BerthixAppL10nTest, RawValuesMatchExactlyAndOnlyExactly)
{
    const struct
    {
        QString raw;
        std::optional<BerthixAppL10n::Key> key;
    } cases[] = {
        {QStringLiteral("menu.quit"), BerthixAppL10n::Key::menuQuit},
        {QStringLiteral("startup.failed"), BerthixAppL10n::Key::startupFailed},
        {QStringLiteral("guide.step_restore.body"), BerthixAppL10n::Key::guideStepRestoreBody},
        {QStringLiteral("command.unavailable"), BerthixAppL10n::Key::commandUnavailable},
        {QStringLiteral("Menu.quit"), std::nullopt},
        {QStringLiteral("menu.QUIT"), std::nullopt},
        {QStringLiteral(" menu.quit"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BerthixAppL10n::fromRaw(c.raw), c.key) << c.raw.toStdString();
}

TEST(BerthixAppL10nTest, EveryKeyIsUniqueAndHasAnEnglishText)
{
    QSet<QString> seen;
    for (int index = 0; index < BerthixAppL10n::keyCount; ++index) {
        const auto key = static_cast<BerthixAppL10n::Key>(index);
        const QString raw = BerthixAppL10n::rawValue(key);
        EXPECT_FALSE(seen.contains(raw)) << raw.toStdString();
        seen.insert(raw);
        EXPECT_EQ(BerthixAppL10n::fromRaw(raw), key);
        const QString text = BerthixAppL10n::resolve(key);
        EXPECT_FALSE(text.isEmpty()) << raw.toStdString();
        EXPECT_NE(text, raw) << "no English text for " << raw.toStdString();
    }
}

} // namespace
