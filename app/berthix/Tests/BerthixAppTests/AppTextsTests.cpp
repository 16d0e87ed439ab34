#include <BerthixApp/Localization/BerthixAppL10n.h>
#include <BerthixApp/Support/BerthixSecondaryPageInputFactory.h>

#include <TestSupport/PrivateHostRoot.h>

#include <ModAbout/ModAboutModels.h>

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

TEST(BerthixAppL10nTest, RawValuesMatchExactlyAndOnlyExactly)
{
    // The negative cases change letter case, add a leading space, or pass the empty string; each
    // must map to no key.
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
    // Keys are reached by casting 0 to keyCount - 1, which relies on the enum being dense from
    // zero.
    for (int index = 0; index < BerthixAppL10n::keyCount; ++index) {
        const auto key = static_cast<BerthixAppL10n::Key>(index);
        const QString raw = BerthixAppL10n::rawValue(key);
        EXPECT_FALSE(seen.contains(raw)) << raw.toStdString();
        seen.insert(raw);
        EXPECT_EQ(BerthixAppL10n::fromRaw(raw), key);
        const QString text = BerthixAppL10n::resolve(key);
        EXPECT_FALSE(text.isEmpty()) << raw.toStdString();
        // If resolve returns the raw value itself, the key has no English text.
        EXPECT_NE(text, raw) << "no English text for " << raw.toStdString();
    }
}

// The program runs on Linux: no text it ships may keep the user's data on a Mac or name macOS as the system.
TEST(ShippedTexts, NameThisComputerAndNeverAMac)
{
    // Word boundaries keep longer words that merely contain the letters from matching. The match
    // is case-sensitive, so macOS needs its own alternative.
    const QRegularExpression otherPlatform(QStringLiteral("\\bMac\\b|\\bmacOS\\b"));
    int tables = 0;
    // Walks every subfolder of the resource root for tables with this exact file name.
    QDirIterator found(QStringLiteral(":/"), {QStringLiteral("Localizable.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // A file that does not parse to a JSON object gives an empty object: it adds no entries
        // but still counts as a table.
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        ++tables;
        for (auto entry = table.begin(); entry != table.end(); ++entry)
            EXPECT_FALSE(otherPlatform.match(entry.value().toString()).hasMatch())
                << path.toStdString() << ": " << entry.key().toStdString();
    }
    // Guards against a vacuous pass when the resources are not linked in and no table is found.
    EXPECT_GE(tables, 8) << "the product's tables are not in this process";
    // Pins the English data-retention text to its wording about this computer.
    EXPECT_EQ(BerthixAppL10n::resolve(BerthixAppL10n::Key::accountLocalDataRetention),
              QStringLiteral("Your Dock profiles, icon styles and settings stay on this computer."));
}

// The about page shows the copyright line of the window's language: one left in English reads as untranslated.
TEST(ShippedTexts, EveryLanguageHasACopyrightLineOfItsOwn)
{
    const ModAboutInformation information =
        BerthixSecondaryPageInputFactory::aboutInformation(QStringLiteral(":/Berthix"));
    const std::optional<QString> english = information.copyright(QZResolvedAppLanguage::english);
    // Each other language must differ from the English line but keep its opening words.
    ASSERT_EQ(english, QStringLiteral("Copyright © 2026 Corvane. All rights reserved."));
    for (const QZResolvedAppLanguage language : allResolvedAppLanguages) {
        if (language == QZResolvedAppLanguage::english)
            continue;
        const std::optional<QString> line = information.copyright(language);
        ASSERT_TRUE(line.has_value()) << toRaw(language).toStdString();
        EXPECT_NE(*line, *english) << toRaw(language).toStdString();
        EXPECT_TRUE(line->startsWith(QStringLiteral("Copyright © 2026 Corvane"))) << toRaw(language).toStdString();
    }
}

} // namespace
