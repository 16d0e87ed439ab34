/*
 * Tests the settings page through its controller, finding views by object name under the page
 * view. Host supplies every optional part of the configuration and counts what the page asks of
 * each part. The fixture builds controllers on the shared centres with an in-memory store, and
 * restores appearance and language afterwards so one test's choice does not carry into the next.
 * The last test builds its own centres on a store whose every write fails, to check the failure
 * banner and that the page still shows the choice.
 */
#include <ModSettings/ModSettingsPageView.h>
#include <ModSettings/ModSettingsSurfaceController.h>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Content/SettingsRowView.h>
#include <CoreUI/Content/Switch.h>
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/TextSize.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Pages/FormSectionView.h>

#include <TestSupport/PrivateHostRoot.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

using Status = ModSettingsAccessibilityStatus;

// Every optional part, each logging what the page asked of it.
struct Host
{
    // Read by the analytics binding's getter; one test clears it before a language change to show
    // the switch is read again.
    bool analyticsEnabled = true;
    // Each value the usage-data switch writes through the binding, in order.
    QList<bool> analyticsWrites;
    // Counts calls to the content factory: 1 after construction, 2 once a new configuration is
    // applied.
    int madeContent = 0;
    int requests = 0;
    int openedSettings = 0;
    // Read through a function whenever the custom title resolves, so changing it shows up on the
    // next re-text.
    QString customTitle = u"Extras"_s;
    std::function<QWidget *()> makeContent = [] { return new QLabel(u"Extra"_s); };

    ModSettingsConfiguration configuration(bool everything = true)
    {
        std::optional<QZAnalyticsPreferenceBinding> analytics;
        std::optional<ModSettingsAccessibilityConfiguration> accessibility;
        std::optional<ModSettingsCustomSectionConfiguration> custom;
        // With everything false, all three optional parts stay empty, which yields the page with
        // only the general section.
        if (everything) {
            analytics = QZAnalyticsPreferenceBinding{[this] { return analyticsEnabled; },
                                                     [this](bool on) { analyticsWrites.append(on); }};
            accessibility = ModSettingsAccessibilityConfiguration{
                ModSettingsLocalizedText(u"Needed to read the Dock."_s), ModSettingsLocalizedText(u"All set."_s),
                [this] { ++requests; }, [this] { ++openedSettings; }};
            custom = ModSettingsCustomSectionConfiguration{
                ModSettingsLocalizedText(std::function<QString()>([this] { return customTitle; })),
                [this] {
                    ++madeContent;
                    return makeContent();
                },
                [](QWidget *, const QZLocalizationSnapshot &) {}};
        }
        // The page id here is the one the root-page test expects from page->id().
        return ModSettingsConfiguration(u"berthix.settings.root"_s, ModSettingsLocalizedText(u"Settings"_s),
                                        ModSettingsLocalizedText(u"Choose how the product looks."_s), analytics,
                                        accessibility, custom);
    }
};

// A store that keeps nothing: every write fails, told from a thread of its own as the application's store tells it.
class UnwritableUserDefaults final : public BaseDefaults::UserDefaults
{
public:
    std::optional<QString> string(const QString &) const override { return std::nullopt; }
    void setString(const QString &key, const QString &) override
    {
        // The thread is joined, so the failure is reported off the main thread before setString
        // returns.
        std::thread([report = writeFailureReporter(), key] { report(key); }).join();
    }
};

class SettingsPageTest : public ::testing::Test
{
protected:
    ~SettingsPageTest() override
    {
        // The shared centres outlive each test, so the appearance and language a test chose are
        // reset here.
        QZAppearanceCenter::shared().setAppearance(QZAppAppearance::system);
        QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english);
    }

    std::unique_ptr<ModSettingsSurfaceController> make(bool everything = true, Status status = Status::required)
    {
        return std::make_unique<ModSettingsSurfaceController>(
            host.configuration(everything), status, QZLocalizationCenter::shared(), QZAppearanceCenter::shared(),
            QZTextSizeCenter::shared(), std::make_shared<BaseDefaults::InMemoryUserDefaults>());
    }
    static QStringList sectionNames(const ModSettingsSurfaceController &controller)
    {
        QStringList names;
        // Only direct children of the sections container count, in their child order, so nested
        // views inside a section are not listed.
        QWidget *sections = controller.contentView()->findChild<QWidget *>(u"ModSettings.Sections"_s);
        for (QWidget *child : sections->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            names.append(child->objectName());
        return names;
    }
    template<typename View = QWidget>
    static View *find(const ModSettingsSurfaceController &controller, const QString &name)
    {
        return controller.contentView()->findChild<View *>(name);
    }

    Host host;
};

TEST_F(SettingsPageTest, SectionsInOrderForEachConfiguration)
{
    // Without optional parts, only the general section is built, holding language, appearance and
    // text-size rows.
    const auto plain = make(false);
    EXPECT_EQ(sectionNames(*plain), QStringList{u"ModSettings.GeneralSection"_s});
    QStringList rows;
    for (const char *name : {"ModSettings.LanguageRow", "ModSettings.AppearanceRow", "ModSettings.TextSizeRow"}) {
        auto *row = find<QZSettingsRowView>(*plain, QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        rows.append(row->titleLabel()->text());
    }
    EXPECT_EQ(rows, (QStringList{u"Language"_s, u"Appearance"_s, u"Text Size"_s}));

    const auto full = make();
    EXPECT_EQ(sectionNames(*full),
              (QStringList{u"ModSettings.GeneralSection"_s, u"ModSettings.AnalyticsSection"_s,
                           u"ModSettings.CustomSection"_s, u"ModSettings.AccessibilitySection"_s}));
}

TEST_F(SettingsPageTest, ChoosingDarkChangesTheKitsAppearance)
{
    const auto controller = make(false);
    const std::shared_ptr<QZPage> page = controller->makeRootPage();
    page->contentView()->show();
    // The key presses go to the segmented control inside the appearance picker, not to the picker
    // itself.
    auto *appearance = find(*controller, u"ModSettings.AppearancePicker"_s)
                           ->findChild<QZSegmentedControl *>(u"QZSegmentedSelector.Control"_s);
    ASSERT_NE(appearance, nullptr);
    // Two steps right from the system appearance, which teardown restores, end on dark.
    QTest::keyClick(appearance, Qt::Key_Right);
    QTest::keyClick(appearance, Qt::Key_Right);
    EXPECT_EQ(QZAppearanceCenter::shared().snapshot().selectedAppearance, QZAppAppearance::dark);
}

TEST_F(SettingsPageTest, PermissionButtonsPerStatus)
{
    struct Case
    {
        Status status;
        QStringList buttons;
        const char *title;
    };
    // For each status: the object names of the buttons in the permission row, in order, and that
    // row's title.
    const Case table[] = {
        {Status::checking, {}, "Checking Accessibility Access"},
        {Status::required,
         {u"ModSettings.Accessibility.Request"_s, u"ModSettings.Accessibility.OpenSystemSettings"_s},
         "Accessibility Access Required"},
        {Status::granted, {u"ModSettings.Accessibility.Manage"_s}, "Accessibility Access Granted"},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.title);
        const auto controller = make(true, row.status);
        auto *permission = find<QZSettingsRowView>(*controller, u"ModSettings.AccessibilityRow"_s);
        ASSERT_NE(permission, nullptr);
        EXPECT_EQ(permission->titleLabel()->text(), QString::fromLatin1(row.title));
        QStringList found;
        for (QZButton *button : permission->findChildren<QZButton *>())
            found.append(button->objectName());
        EXPECT_EQ(found, row.buttons);
    }

    // Request is clicked once under required, and so is Open System Settings. After the switch to
    // granted, Manage is clicked as well, and it reaches openSystemSettings too. That gives
    // requests 1 and openedSettings 2.
    const auto controller = make(true, Status::required);
    auto *request = find<QZButton>(*controller, u"ModSettings.Accessibility.Request"_s);
    EXPECT_EQ(request->role(), QZButtonRole::primary);
    EXPECT_EQ(find<QZButton>(*controller, u"ModSettings.Accessibility.OpenSystemSettings"_s)->role(),
              QZButtonRole::secondary);
    request->click();
    find<QZButton>(*controller, u"ModSettings.Accessibility.OpenSystemSettings"_s)->click();
    controller->update(Status::granted);
    find<QZButton>(*controller, u"ModSettings.Accessibility.Manage"_s)->click();
    EXPECT_EQ(host.requests, 1);
    EXPECT_EQ(host.openedSettings, 2);
}

TEST_F(SettingsPageTest, StatusChangesRebuildAndKeepTheCustomContent)
{
    const auto controller = make();
    QWidget *general = find(*controller, u"ModSettings.GeneralSection"_s);
    QWidget *content = controller->contentView()->customContentView();
    ASSERT_NE(content, nullptr);

    // The controller was made with required, so this update returns early and the general section
    // keeps its identity.
    controller->update(Status::required);
    EXPECT_EQ(find(*controller, u"ModSettings.GeneralSection"_s), general) << "an equal status changes nothing";

    // A real change rebuilds the sections, yet the same content widget is moved into the new
    // custom panel, and the factory has still run only once.
    controller->update(Status::checking);
    EXPECT_NE(find(*controller, u"ModSettings.GeneralSection"_s), general);
    EXPECT_EQ(controller->contentView()->customContentView(), content);
    EXPECT_EQ(content->parentWidget()->objectName(), u"ModSettings.CustomPanel"_s);
    EXPECT_EQ(host.madeContent, 1);

    controller->update(host.configuration());
    EXPECT_EQ(host.madeContent, 2) << "a new configuration makes the content again";
}

TEST_F(SettingsPageTest, ContentWithAScrollViewDeepDownIsRefused)
{
    // The scroll area sits three levels below the returned widget. The page refuses it: no content
    // is held and no custom section is shown.
    host.makeContent = [] {
        auto *outer = new QWidget;
        new QScrollArea(new QWidget(new QWidget(outer)));
        return outer;
    };
    const auto controller = make();
    EXPECT_EQ(controller->contentView()->customContentView(), nullptr);
    EXPECT_FALSE(sectionNames(*controller).contains(u"ModSettings.CustomSection"_s));
}

TEST_F(SettingsPageTest, ALanguageChangeRetextsTheSameViews)
{
    const auto controller = make();
    const std::shared_ptr<QZPage> page = controller->makeRootPage();
    const QStringList names = sectionNames(*controller);
    QList<QWidget *> views;
    for (const QString &name : names)
        views.append(find(*controller, name));
    auto *request = find<QZButton>(*controller, u"ModSettings.Accessibility.Request"_s);
    // Changed before the language switch, so re-texting can only show these values by reading the
    // binding and the title function again.
    host.analyticsEnabled = false;
    host.customTitle = u"More"_s;

    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::german);
    // Each section view found after the change is the very widget found before it.
    for (qsizetype index = 0; index < names.size(); ++index)
        EXPECT_EQ(find(*controller, names[index]), views[index]) << names[index].toStdString();
    EXPECT_EQ(find<QZButton>(*controller, u"ModSettings.Accessibility.Request"_s), request);
    EXPECT_FALSE(find<QZSwitch>(*controller, u"ModSettings.AnalyticsSwitch"_s)->isChecked())
        << "the switch is read again from the binding";
    EXPECT_EQ(find<QZFormSectionView>(*controller, u"ModSettings.CustomSection"_s)->titleLabel()->text(), u"More"_s);
    // The title is resolved again on the language change and still reads Settings.
    EXPECT_EQ(page->title(), u"Settings"_s);
    // The page's first responder is the popup inside the language picker.
    EXPECT_EQ(page->preferredFirstResponder(),
              find(*controller, u"ModSettings.LanguagePicker"_s)->findChild<QWidget *>(u"QZPopupSelector.Popup"_s));
}

TEST_F(SettingsPageTest, TheRootPageIsBuiltOnceAndOutlivesItsController)
{
    auto controller = make(false);
    const std::shared_ptr<QZPage> page = controller->makeRootPage(QZFormPageMetrics(500));
    // The second call, with 900 instead of 500, returns the page built by the first.
    EXPECT_EQ(controller->makeRootPage(QZFormPageMetrics(900)), page);
    EXPECT_EQ(page->id(), u"berthix.settings.root"_s);
    EXPECT_EQ(page->subtitle(), u"Choose how the product looks."_s);
    // The page outlives the controller; its guarded title functions then give an empty title and
    // no subtitle.
    controller.reset();
    EXPECT_EQ(page->title(), QString());
    EXPECT_EQ(page->subtitle(), std::nullopt);
}

TEST_F(SettingsPageTest, TheUsageDataSwitchWritesThroughTheBinding)
{
    const auto controller = make();
    auto *control = find<QZSwitch>(*controller, u"ModSettings.AnalyticsSwitch"_s);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isChecked());
    EXPECT_EQ(control->accessibleName(), u"Share Product Usage Data"_s);
    // One click from checked writes false once through the binding.
    control->click();
    EXPECT_EQ(host.analyticsWrites, QList<bool>{false});
}

} // namespace

TEST_F(SettingsPageTest, AChoiceTheStoreCannotKeepIsToldOnThePageWhichStillShowsIt)
{
    const auto store = std::make_shared<UnwritableUserDefaults>();
    // Centres built on the unwritable store, so every choice made through the pickers fails to
    // save.
    QZAppearanceCenter appearance(store);
    QZTextSizeCenter textSize(store);
    const auto localization = std::make_shared<QZLocalizationCenter>(
        store, QList<QZResolvedAppLanguage>{QZResolvedAppLanguage::english}, QStringList{u"en"_s});
    ModSettingsSurfaceController controller(host.configuration(false), Status::required, localization, appearance,
                                            textSize, store);
    const std::shared_ptr<QZPage> page = controller.makeRootPage();
    page->contentView()->show();
    QZInlineStatusBanner *banner = controller.contentView()->saveFailureBanner();
    ASSERT_NE(banner, nullptr);
    // No write has been tried yet, so the banner starts hidden.
    EXPECT_FALSE(banner->isVisible());

    for (const char *picker : {"ModSettings.AppearancePicker", "ModSettings.TextSizePicker"}) {
        SCOPED_TRACE(picker);
        // Hidden before each picker, so each failed write must show the banner again on its own.
        banner->hide();
        auto *control = find(controller, QString::fromLatin1(picker))
                            ->findChild<QZSegmentedControl *>(u"QZSegmentedSelector.Control"_s);
        ASSERT_NE(control, nullptr);
        const int before = control->selectedIndex();
        QTest::keyClick(control, Qt::Key_Right);
        // Lets queued events run before the banner is checked, since the failure was reported from
        // another thread.
        QCoreApplication::processEvents();
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->content().style, QZInlineStatusBannerStyle::error);
        EXPECT_EQ(banner->content().message, u"Your change could not be saved. It applies only until you quit."_s);
        // The control keeps the new selection even though the store refused it.
        EXPECT_EQ(control->selectedIndex(), before + 1) << "the choice holds for this run";
    }
    // Each picker moved one step right from its starting value, and the centres themselves hold
    // light and large.
    EXPECT_EQ(appearance.snapshot().selectedAppearance, QZAppAppearance::light);
    EXPECT_EQ(textSize.snapshot().selectedTextSize, QZTextSize::large);

    // The banner's own dismiss button hides it again.
    banner->dismissButton()->click();
    EXPECT_FALSE(banner->isVisible());
}
