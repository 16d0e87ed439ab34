#include <ModAbout/ModAboutContentView.h>
#include <ModAbout/ModAboutSurfaceController.h>
#include <ModAbout/ModAboutURLOpening.h>

#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/SelectionCardView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/StatusBadge.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/SystemBeep.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Language = QZResolvedAppLanguage;

class RecordingOpener final : public ModAboutURLOpening
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return accepts;
    }
    QList<QUrl> opened;
    bool accepts = true;
};

ModAboutInformation information(std::optional<QString> version = u"1.2"_s, std::optional<QString> build = u"34"_s,
                                bool withCopyright = true)
{
    ModAboutInformation::LanguageMap purposes;
    ModAboutInformation::LanguageMap copyrights;
    for (Language language : allResolvedAppLanguages) {
        purposes[language] = u"Keeps your Dock in order."_s;
        if (withCopyright)
            copyrights[language] = u"© 2026 Berth"_s;
    }
    return ModAboutInformation(u"Berthix"_s, {allResolvedAppLanguages.begin(), allResolvedAppLanguages.end()}, purposes,
                               version, build, copyrights);
}

ModAboutLegalContent legalContent()
{
    return ModAboutLegalContent(1, {{ModAboutLegalDocumentID::privacyPolicy,
                                     {{u"en-US"_s, QUrl(u"https://example.com/en/privacy"_s)},
                                      {u"zh-CN"_s, QUrl(u"https://example.com/zh/privacy"_s)}}},
                                    {ModAboutLegalDocumentID::userAgreement,
                                     {{u"en-US"_s, QUrl(u"https://example.com/en/terms"_s)},
                                      {u"zh-CN"_s, QUrl(u"https://example.com/zh/terms"_s)}}}});
}

// Sets the application language for one test and puts English back.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(QZAppLanguage language) { QZLocalizationCenter::shared()->setLanguage(language); }
    ~ScopedLanguage() { QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english); }
};

class AboutPageTest : public ::testing::Test
{
protected:
    std::unique_ptr<ModAboutSurfaceController> makeController(
        const std::optional<ModAboutLegalContent> &legal = legalContent(), ModAboutInformation info = information(),
        ModAboutSurfaceController::CustomSectionFactory custom = {})
    {
        return std::make_unique<ModAboutSurfaceController>(std::move(info), nullptr, QIcon(), legal, opener,
                                                           std::move(custom));
    }
    // Shows the page's body in a window of its own, as the support window would.
    QWidget *show(const std::shared_ptr<QZPage> &page)
    {
        QWidget *body = page->contentView();
        body->resize(800, 600);
        body->show();
        return body;
    }
    static void click(QWidget *card)
    {
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        QCoreApplication::processEvents();
    }

    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    int beeps = 0;
    CorvaneCoreUI::ScopedBeepHook beepHook{[this] { ++beeps; }};
};

TEST_F(AboutPageTest, ACardOpensTheAddressOfTheLanguagesLegalLocale)
{
    struct Case
    {
        QZAppLanguage language;
        const char *card;
        const char *expected;
    };
    const Case table[] = {
        {QZAppLanguage::simplifiedChinese, "ModAbout.Open.privacyPolicy", "https://example.com/zh/privacy"},
        {QZAppLanguage::german, "ModAbout.Open.privacyPolicy", "https://example.com/en/privacy"},
        {QZAppLanguage::traditionalChinese, "ModAbout.Open.userAgreement", "https://example.com/zh/terms"},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.card);
        const ScopedLanguage language(row.language);
        opener->opened.clear();
        auto controller = makeController();
        QWidget *body = show(controller->makeRootPage());
        click(body->findChild<QWidget *>(QString::fromLatin1(row.card)));
        EXPECT_EQ(opener->opened, QList<QUrl>{QUrl(QString::fromLatin1(row.expected))});
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(AboutPageTest, ARefusingOpenerBeepsOnce)
{
    opener->accepts = false;
    auto controller = makeController();
    QWidget *body = show(controller->makeRootPage());
    click(body->findChild<QWidget *>(u"ModAbout.Open.userAgreement"_s));
    EXPECT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(beeps, 1);
}

TEST_F(AboutPageTest, WithoutLegalContentTheSectionShowsTheBanner)
{
    auto controller = makeController(std::nullopt);
    const std::shared_ptr<QZPage> page = controller->makeRootPage();
    QWidget *body = show(page);
    QWidget *section = body->findChild<QWidget *>(u"ModAbout.LegalInformationSection"_s);
    ASSERT_NE(section, nullptr);
    QWidget *banner = section->findChild<QWidget *>(u"ModAbout.LegalUnavailable"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(body->findChild<QWidget *>(u"ModAbout.LegalActionGrid"_s), nullptr);
    EXPECT_EQ(page->preferredFirstResponder(), nullptr);
    EXPECT_EQ(beeps, 0);
}

TEST_F(AboutPageTest, TheRootPageIsBuiltOnceAndTitledByTheController)
{
    auto controller = makeController();
    const std::shared_ptr<QZPage> first = controller->makeRootPage(QZFormPageMetrics(500));
    const std::shared_ptr<QZPage> second = controller->makeRootPage(QZFormPageMetrics(900));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->id(), u"about.root"_s);
    EXPECT_EQ(first->title(), u"About"_s);
    EXPECT_EQ(first->preferredFirstResponder(),
              first->contentView()->findChild<QWidget *>(u"ModAbout.Open.privacyPolicy"_s));
    controller.reset();
    EXPECT_EQ(first->title(), QString()) << "a page outliving its controller has no title";
}

TEST_F(AboutPageTest, VersionBadgeTexts)
{
    struct Case
    {
        std::optional<QString> version;
        std::optional<QString> build;
        QString expected;
    };
    const Case table[] = {
        {u"1.2"_s, u"34"_s, u"Version 1.2 (34)"_s},
        {u"1.2"_s, std::nullopt, u"Version 1.2"_s},
        {std::nullopt, u"34"_s, u"Build 34"_s},
        {std::nullopt, std::nullopt, u"Version unavailable"_s},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.expected.toStdString());
        auto controller = makeController(legalContent(), information(row.version, row.build));
        auto *badge = controller->contentView()->findChild<QZStatusBadge *>(u"ModAbout.Version"_s);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->label()->text(), row.expected);
    }
}

TEST_F(AboutPageTest, SummarySpeaksTheCopyrightOnlyWhenThereIsOne)
{
    for (bool withCopyright : {true, false}) {
        auto controller = makeController(legalContent(), information(u"1.2"_s, std::nullopt, withCopyright));
        QWidget *summary = controller->contentView()->findChild<QWidget *>(u"ModAbout.AppInformationSection"_s);
        ASSERT_NE(summary, nullptr);
        const QString expected = withCopyright ? u"Berthix, Keeps your Dock in order., Version 1.2, © 2026 Berth"_s
                                               : u"Berthix, Keeps your Dock in order., Version 1.2"_s;
        EXPECT_EQ(summary->accessibleName(), expected);
    }
}

TEST_F(AboutPageTest, CustomSectionsWithScrollViewsAnywhereAreDropped)
{
    auto nested = [] {
        auto *outer = new QWidget;
        auto *middle = new QWidget(outer);
        auto *inner = new QWidget(middle);
        new QScrollArea(inner);
        return outer;
    };
    auto dropped = makeController(legalContent(), information(), nested);
    EXPECT_EQ(dropped->contentView()->customSection(), nullptr);
    EXPECT_EQ(dropped->contentView()->findChild<QWidget *>(u"ModAbout.CustomSection"_s), nullptr);

    auto kept = makeController(legalContent(), information(), [] { return new QLabel(u"Extra"_s); });
    ModAboutContentView *content = kept->contentView();
    const QList<QWidget *> order = content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QStringList names;
    for (QWidget *view : order) {
        if (view->objectName().startsWith(u"ModAbout."_s))
            names.append(view->objectName());
    }
    EXPECT_EQ(names, (QStringList{u"ModAbout.AppInformationSection"_s, u"ModAbout.CustomSection"_s,
                                  u"ModAbout.LegalInformationSection"_s}));
}

TEST_F(AboutPageTest, ALanguageChangeRebuildsTheBodyAndKeepsThePage)
{
    auto controller = makeController(legalContent(), information(), [] { return new QLabel(u"Extra"_s); });
    const std::shared_ptr<QZPage> page = controller->makeRootPage();
    QWidget *firstCard = page->preferredFirstResponder();
    QWidget *custom = controller->contentView()->customSection();
    {
        const ScopedLanguage language(QZAppLanguage::japanese);
        QCoreApplication::processEvents();
        QWidget *newCard = page->contentView()->findChild<QWidget *>(u"ModAbout.Open.privacyPolicy"_s);
        EXPECT_NE(newCard, firstCard);
        EXPECT_EQ(page->preferredFirstResponder(), newCard);
        EXPECT_EQ(controller->contentView()->customSection(), custom) << "the custom view moves into the new host";
        EXPECT_EQ(custom->parentWidget()->objectName(), u"ModAbout.CustomSection"_s);
    }
    EXPECT_EQ(page->title(), u"About"_s);
    EXPECT_EQ(page->subtitle(), u"Version information and the documents that govern your use of the product."_s);
}

} // namespace
