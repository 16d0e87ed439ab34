/*
 * Tests the appearance, text size and language pickers over centres that share one in-memory user
 * defaults store. Each test builds pickers, finds their inner parts by object name, and drives
 * them with key clicks or direct onChange calls. It then checks the centre's snapshot, the stored
 * value and the pickers' callbacks. Which form the language picker takes, segmented or popup,
 * depends on the supported languages, and a language change must relabel every picker over the
 * same localization centre.
 */
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Pickers/AppearancePickerView.h>
#include <CoreUI/Pickers/LanguagePickerView.h>
#include <CoreUI/Pickers/TextSizePickerView.h>

#include <QComboBox>
#include <QTest>

#include "KitWidgetFixture.h"

namespace {

using namespace Qt::StringLiterals;

using BaseDefaults::InMemoryUserDefaults;
using Language = QZResolvedAppLanguage;

// The default supported list, in the order allResolvedAppLanguages gives.
const QList<Language> allLanguages(allResolvedAppLanguages.begin(), allResolvedAppLanguages.end());

QStringList idsOf(const QList<QZSelectionOption> &options)
{
    QStringList ids;
    for (const QZSelectionOption &option : options)
        ids.append(option.id);
    return ids;
}

QStringList titlesOf(const QList<QZSelectionOption> &options)
{
    QStringList titles;
    for (const QZSelectionOption &option : options)
        titles.append(option.title);
    return titles;
}

// Reads the visible item texts in popup order; the ids are kept separately as item data.
QStringList itemTitlesOf(const QComboBox *popup)
{
    QStringList titles;
    for (int index = 0; index < popup->count(); ++index)
        titles.append(popup->itemText(index));
    return titles;
}

// Each picker's parts, found by object name as the settings page and accessibility tools see them.
template<typename Part>
Part *partOf(const QWidget &picker, const QString &name)
{
    auto *part = picker.findChild<Part *>(name);
    // A missing part records a failure, and the test goes on with a null pointer.
    EXPECT_NE(part, nullptr) << name.toStdString();
    return part;
}

class SettingsPickerTest : public CoreUITesting::KitWidgetTest
{
protected:
    // Each call builds a fresh centre over the fixture's store, so a language chosen through one
    // centre is seen by a centre made later.
    std::shared_ptr<QZLocalizationCenter> localizationCenter(const QList<Language> &supported = allLanguages) const
    {
        return std::make_shared<QZLocalizationCenter>(store, supported, QStringList{QStringLiteral("en-US")});
    }

    // Declared before appearance and sizes, because members are built in declaration order and
    // both are constructed from it.
    std::shared_ptr<InMemoryUserDefaults> store = std::make_shared<InMemoryUserDefaults>();
    QZAppearanceCenter appearance{store};
    QZTextSizeCenter sizes{store};
};

TEST_F(SettingsPickerTest, LanguagePickerOffersSystemThenTheCentresLanguages)
{
    struct Case
    {
        const char *name;
        QList<Language> supported;
        bool popup;
        QStringList ids;
    };
    // The first four rows use the segmented form and the last two the popup. The segmented rows
    // drop Japanese and a lone non-English language. The popup rows list every supported language,
    // with system always first.
    const Case table[] = {
        {"English only", {Language::english}, false, {u"system"_s, u"en"_s}},
        {"English and Japanese", {Language::english, Language::japanese}, false, {u"system"_s, u"en"_s}},
        {"Chinese comes first",
         {Language::english, Language::simplifiedChinese},
         false,
         {u"system"_s, u"zh-Hans"_s, u"en"_s}},
        {"no English", {Language::japanese}, false, {u"system"_s}},
        {"three in centre order",
         {Language::german, Language::english, Language::japanese},
         true,
         {u"system"_s, u"de"_s, u"en"_s, u"ja"_s}},
        {"all",
         allLanguages,
         true,
         {u"system"_s, u"en"_s, u"ja"_s, u"de"_s, u"fr"_s, u"zh-Hans"_s, u"ko"_s, u"es"_s, u"zh-Hant"_s, u"pt-BR"_s,
          u"it"_s}},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        QZLanguagePickerView picker(localizationCenter(row.supported));
        auto *segmented = partOf<QZSegmentedSelector>(picker, QStringLiteral("SegmentedSelector"));
        auto *popup = partOf<QZPopupSelector>(picker, QStringLiteral("PopupSelector"));
        // Both parts are dereferenced below, so a missing one ends the whole test.
        ASSERT_TRUE(segmented && popup);
        EXPECT_EQ(segmented->isHidden(), row.popup);
        EXPECT_EQ(popup->isHidden(), !row.popup);
        if (row.popup) {
            // The preferred first responder is the inner widget of whichever form is shown.
            EXPECT_EQ(picker.preferredFirstResponder(), popup->popup());
            QStringList ids;
            for (int index = 0; index < popup->popup()->count(); ++index)
                ids.append(popup->popup()->itemData(index).toString());
            EXPECT_EQ(ids, row.ids);
            // A fresh store starts every picker on "system".
            EXPECT_EQ(popup->selectedID(), QStringLiteral("system"));
        } else {
            EXPECT_EQ(picker.preferredFirstResponder(), segmented->segmented());
            EXPECT_EQ(idsOf(segmented->options()), row.ids);
            EXPECT_EQ(segmented->selectedID(), QStringLiteral("system"));
        }
    }
}

TEST_F(SettingsPickerTest, TheUsersChoiceReachesTheCentreBeforeOnChange)
{
    QZAppearancePickerView appearancePicker(appearance, localizationCenter());
    std::vector<QZAppAppearance> appearances;
    appearancePicker.onChange = [&](QZAppAppearance chosen) {
        // The centre already holds the chosen value when onChange runs, so the picker writes to
        // the centre before it calls back.
        EXPECT_EQ(appearance.snapshot().selectedAppearance, chosen);
        appearances.push_back(chosen);
    };
    QTest::keyClick(partOf<QZSegmentedControl>(appearancePicker, QStringLiteral("QZSegmentedSelector.Control")),
                    Qt::Key_Right);
    EXPECT_EQ(appearances, std::vector{QZAppAppearance::light});
    // The choice is persisted as the string "light" under the centre's preference key.
    EXPECT_EQ(store->value(QZAppearanceCenter::preferenceKey), QVariant(QStringLiteral("light")));

    QZTextSizePickerView sizePicker(sizes, localizationCenter());
    std::vector<QZTextSize> chosenSizes;
    sizePicker.onChange = [&](QZTextSize chosen) {
        EXPECT_EQ(sizes.snapshot().selectedTextSize, chosen);
        chosenSizes.push_back(chosen);
    };
    auto *sizeControl = partOf<QZSegmentedControl>(sizePicker, QStringLiteral("QZSegmentedSelector.Control"));
    // Two Right presses from "standard" give two callbacks: large, then extraLarge.
    QTest::keyClick(sizeControl, Qt::Key_Right);
    QTest::keyClick(sizeControl, Qt::Key_Right);
    EXPECT_EQ(chosenSizes, (std::vector{QZTextSize::large, QZTextSize::extraLarge}));
    EXPECT_EQ(sizePicker.selector()->selectedID(), QStringLiteral("extraLarge"));

    const auto languages = localizationCenter();
    QZLanguagePickerView languagePicker(languages);
    std::vector<QZAppLanguage> chosenLanguages;
    languagePicker.onChange = [&](QZAppLanguage chosen) {
        EXPECT_EQ(languages->snapshot().language, chosen);
        chosenLanguages.push_back(chosen);
    };
    // With every language the popup is shown; Down from "system" moves to English, the next item.
    QTest::keyClick(partOf<QComboBox>(languagePicker, QStringLiteral("QZPopupSelector.Popup")), Qt::Key_Down);
    EXPECT_EQ(chosenLanguages, std::vector{QZAppLanguage::english});
}

TEST_F(SettingsPickerTest, ChangesMadeElsewhereShowAndUnknownIdsAreIgnored)
{
    QZAppearancePickerView appearancePicker(appearance, localizationCenter());
    QZTextSizePickerView sizePicker(sizes, localizationCenter());
    bool called = false;
    appearancePicker.onChange = [&](QZAppAppearance) { called = true; };
    sizePicker.onChange = [&](QZTextSize) { called = true; };
    EXPECT_EQ(appearancePicker.selector()->selectedID(), QStringLiteral("system"));
    EXPECT_EQ(sizePicker.selector()->selectedID(), QStringLiteral("standard"));

    // Setting the centres directly updates the pickers' selection without calling onChange, as
    // `called` stays false.
    appearance.setAppearance(QZAppAppearance::dark);
    sizes.setTextSize(QZTextSize::small);
    EXPECT_EQ(appearancePicker.selector()->selectedID(), QStringLiteral("dark"));
    EXPECT_EQ(sizePicker.selector()->selectedID(), QStringLiteral("small"));

    // Ids that match no option, one differing in case and one in spelling, are dropped: no
    // callback and no change to either centre.
    appearancePicker.selector()->onChange(QStringLiteral("Dark"));
    sizePicker.selector()->onChange(QStringLiteral("extra_large"));
    EXPECT_FALSE(called);
    EXPECT_EQ(appearance.snapshot().selectedAppearance, QZAppAppearance::dark);
    EXPECT_EQ(sizes.snapshot().selectedTextSize, QZTextSize::small);
}

TEST_F(SettingsPickerTest, ALanguageChangeRelabelsEveryPickerAndKeepsItsSelection)
{
    const auto center = localizationCenter({Language::english, Language::simplifiedChinese});
    // Built with false, this picker keeps its title label hidden, as the checks below expect, yet
    // its control still carries the title as its accessible name.
    QZAppearancePickerView appearancePicker(appearance, center, false);
    QZTextSizePickerView sizePicker(sizes, center);
    QZLanguagePickerView languagePicker(center);
    appearance.setAppearance(QZAppAppearance::light);
    sizes.setTextSize(QZTextSize::large);

    struct Expected
    {
        QString appearanceLabel;
        QStringList appearanceTitles;
        QStringList sizeTitles;
        QStringList languageTitles;
    };
    // Checks all three pickers at once; light and large must survive every relabelling.
    const auto expectShown = [&](const Expected &expected) {
        auto *appearanceLabel = partOf<QZTextLabel>(appearancePicker, QStringLiteral("TitleLabel"));
        EXPECT_EQ(appearanceLabel->text(), expected.appearanceLabel);
        EXPECT_TRUE(appearanceLabel->isHidden());
        EXPECT_EQ(appearancePicker.preferredFirstResponder()->accessibleName(), expected.appearanceLabel);
        EXPECT_EQ(titlesOf(appearancePicker.selector()->options()), expected.appearanceTitles);
        EXPECT_EQ(titlesOf(sizePicker.selector()->options()), expected.sizeTitles);
        EXPECT_FALSE(partOf<QZTextLabel>(sizePicker, QStringLiteral("TitleLabel"))->isHidden());
        EXPECT_EQ(titlesOf(languagePicker.segmentedSelector()->options()), expected.languageTitles);
        EXPECT_EQ(appearancePicker.selector()->selectedID(), QStringLiteral("light"));
        EXPECT_EQ(sizePicker.selector()->selectedID(), QStringLiteral("large"));
    };
    expectShown({u"Appearance"_s,
                 {u"System"_s, u"Light"_s, u"Dark"_s},
                 {u"Small"_s, u"Standard"_s, u"Large"_s, u"Extra Large"_s},
                 {u"System Default"_s, u"简体中文"_s, u"English"_s}});
    EXPECT_EQ(QZUIL10n::resolve(QZUIL10n::Key::back, *center), QStringLiteral("Back"));

    // Right from "system" selects zh-Hans, which precedes English in this picker.
    QTest::keyClick(partOf<QZSegmentedControl>(languagePicker, QStringLiteral("QZSegmentedSelector.Control")),
                    Qt::Key_Right);
    EXPECT_EQ(center->snapshot().language, QZAppLanguage::simplifiedChinese);
    EXPECT_EQ(languagePicker.segmentedSelector()->selectedID(), QStringLiteral("zh-Hans"));
    EXPECT_EQ(QZUIL10n::resolve(QZUIL10n::Key::back, *center), QStringLiteral("返回"));
    expectShown({u"外观"_s,
                 {u"跟随系统"_s, u"浅色"_s, u"深色"_s},
                 {u"小"_s, u"标准"_s, u"大"_s, u"特大"_s},
                 {u"跟随系统"_s, u"简体中文"_s, u"English"_s}});

    // A new centre over the same store starts on the choice, and so does a picker over it.
    const auto reopened = localizationCenter({Language::english, Language::simplifiedChinese});
    QZLanguagePickerView reopenedPicker(reopened);
    EXPECT_EQ(reopenedPicker.segmentedSelector()->selectedID(), QStringLiteral("zh-Hans"));
    EXPECT_EQ(QZUIL10n::resolve(QZUIL10n::Key::back, *reopened), QStringLiteral("返回"));
}

TEST_F(SettingsPickerTest, ThePopupSpeaksTheLabelAndFollowsTheCentre)
{
    const auto center = localizationCenter();
    QZLanguagePickerView picker(center, false);
    // Changing the language after construction moves the popup to "ja" and relabels both its
    // accessible name and its items.
    center->setLanguage(QZAppLanguage::japanese);
    auto *popup = partOf<QComboBox>(picker, QStringLiteral("QZPopupSelector.Popup"));
    EXPECT_EQ(popup->currentData(), QVariant(QStringLiteral("ja")));
    EXPECT_EQ(picker.popupSelector()->accessibleName(), QStringLiteral("言語"));
    EXPECT_EQ(itemTitlesOf(popup).mid(0, 3), (QStringList{u"システム設定に従う"_s, u"English"_s, u"日本語"_s}));
    EXPECT_TRUE(picker.titleLabel()->isHidden());
}

} // namespace
