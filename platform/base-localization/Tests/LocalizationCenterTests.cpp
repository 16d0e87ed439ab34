/*
 * Tests the centre against an in-memory store. It checks how a stored value and the system
 * languages set the first snapshot, and that a choice persists to the next centre made on the same
 * store. It also checks how observers hear changes, including one that chooses again from its
 * callback.
 */
#include <BaseLocalization/QZLocalizationCenter.h>

#include <gtest/gtest.h>

namespace {

using BaseDefaults::InMemoryUserDefaults;
using Language = QZResolvedAppLanguage;

const QList<Language> allLanguages(allResolvedAppLanguages.begin(), allResolvedAppLanguages.end());

// An invalid QVariant leaves the key unset, which gives an empty store.
std::shared_ptr<InMemoryUserDefaults> storeWith(const QVariant &value)
{
    auto store = std::make_shared<InMemoryUserDefaults>();
    if (value.isValid())
        store->setValue(QZLocalizationCenter::preferenceKey, value);
    return store;
}

TEST(LocalizationCenter, ReadsTheStoredChoiceAndResolvesTheSystemOne)
{
    struct Case
    {
        const char *name;
        QVariant stored;
        QStringList systemLanguages;
        QList<Language> supported;
        QZLocalizationSnapshot expected;
    };
    // Each row pairs a stored value and the system languages with the snapshot a new centre must
    // start with. An unknown string or a value of another type falls back to system.
    const Case table[] = {
        {"nothing stored", {}, {QStringLiteral("de-DE")}, allLanguages, {QZAppLanguage::system, Language::german}},
        {"a language",
         QStringLiteral("ja"),
         {QStringLiteral("de-DE")},
         allLanguages,
         {QZAppLanguage::japanese, Language::japanese}},
        {"system",
         QStringLiteral("system"),
         {QStringLiteral("ko-KR")},
         allLanguages,
         {QZAppLanguage::system, Language::korean}},
        {"an unknown value",
         QStringLiteral("klingon"),
         {QStringLiteral("fr")},
         allLanguages,
         {QZAppLanguage::system, Language::french}},
        {"a value of another kind",
         3,
         {QStringLiteral("it")},
         allLanguages,
         {QZAppLanguage::system, Language::italian}},
        {"no supported system language",
         {},
         {QStringLiteral("ja"), QStringLiteral("sv")},
         {Language::english},
         {QZAppLanguage::system, Language::english}},
        {"no system language", {}, {}, allLanguages, {QZAppLanguage::system, Language::english}},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        // A fresh centre is made for each row, because the store is read only in the constructor.
        const QZLocalizationCenter center(storeWith(row.stored), row.supported, row.systemLanguages);
        EXPECT_EQ(center.snapshot(), row.expected);
        EXPECT_EQ(center.supportedLanguages(), row.supported);
    }
}

TEST(LocalizationCenter, AChoiceIsStoredAndSurvivesANewCentre)
{
    const auto store = storeWith({});
    const QStringList systemLanguages{QStringLiteral("es-MX")};
    // A temporary centre writes the choice, and only the store carries it to the next centre.
    QZLocalizationCenter(store, allLanguages, systemLanguages).setLanguage(QZAppLanguage::traditionalChinese);
    EXPECT_EQ(store->value(QZLocalizationCenter::preferenceKey), QVariant(QStringLiteral("zh-Hant")));
    EXPECT_EQ(QZLocalizationCenter(store, allLanguages, systemLanguages).snapshot(),
              (QZLocalizationSnapshot{QZAppLanguage::traditionalChinese, Language::traditionalChinese}));

    QZLocalizationCenter(store, allLanguages, systemLanguages).setLanguage(QZAppLanguage::system);
    EXPECT_EQ(store->value(QZLocalizationCenter::preferenceKey), QVariant(QStringLiteral("system")));
    // With system stored, the resolution comes from es-MX, so it is Spanish.
    EXPECT_EQ(QZLocalizationCenter(store, allLanguages, systemLanguages).snapshot(),
              (QZLocalizationSnapshot{QZAppLanguage::system, Language::spanish}));
}

TEST(LocalizationCenter, ObserversHearEachChangeUntilCancelled)
{
    QZLocalizationCenter center(storeWith({}), allLanguages, {QStringLiteral("en-US")});
    QList<QZLocalizationSnapshot> heard;
    // With deliverCurrent true, this observer hears the starting snapshot at once. The second
    // observer hears only later changes.
    auto observation = center.observe(true, [&](const QZLocalizationSnapshot &snapshot) { heard.append(snapshot); });
    QList<QZLocalizationSnapshot> later;
    auto quiet = center.observe(false, [&](const QZLocalizationSnapshot &snapshot) { later.append(snapshot); });

    center.setLanguage(QZAppLanguage::german);
    // The repeated choice leaves the snapshot unchanged, so neither observer hears it.
    center.setLanguage(QZAppLanguage::german);
    // Choosing English explicitly resolves to the language the system choice already gave, but the choice differs.
    center.setLanguage(QZAppLanguage::english);
    // After cancel, the first observer misses the return to system.
    observation->cancel();
    center.setLanguage(QZAppLanguage::system);

    const QList<QZLocalizationSnapshot> expected{{QZAppLanguage::system, Language::english},
                                                 {QZAppLanguage::german, Language::german},
                                                 {QZAppLanguage::english, Language::english}};
    EXPECT_EQ(heard, expected);
    // system resolves to English as before, but the snapshot differs from the English choice, so
    // the change is heard.
    EXPECT_EQ(later, (QList<QZLocalizationSnapshot>{{QZAppLanguage::german, Language::german},
                                                    {QZAppLanguage::english, Language::english},
                                                    {QZAppLanguage::system, Language::english}}));
}

TEST(LocalizationCenter, AnObserverMayChooseAgainFromItsCallback)
{
    QZLocalizationCenter center(storeWith({}), allLanguages, {QStringLiteral("en-US")});
    QList<QZAppLanguage> heard;
    // The callback calls setLanguage re-entrantly, and the nested change must be delivered too.
    auto observation = center.observe(false, [&](const QZLocalizationSnapshot &snapshot) {
        heard.append(snapshot.language);
        if (snapshot.language == QZAppLanguage::japanese)
            center.setLanguage(QZAppLanguage::korean);
    });
    center.setLanguage(QZAppLanguage::japanese);
    // Japanese is heard first, then Korean from the nested choice.
    EXPECT_EQ(heard, (QList<QZAppLanguage>{QZAppLanguage::japanese, QZAppLanguage::korean}));
    EXPECT_EQ(center.snapshot().resolvedLanguage, Language::korean);
}

} // namespace
