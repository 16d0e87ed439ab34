/*
 * Checks that BaseLocalization::nameCollator orders names without regard to case and puts accented
 * letters beside their base letters. This holds for the C and POSIX locales a bare environment
 * gives and for en_US. It also checks that collationLocale leaves a real locale such as Swedish
 * unchanged, so that its own order applies.
 */
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <algorithm>

#include <BaseLocalization/NameCollation.h>

namespace {

// Takes the list by value and returns the sorted copy; the stable sort keeps names the collator
// finds equal in their input order.
QStringList sorted(QStringList names, const QLocale &locale)
{
    const QCollator collator = BaseLocalization::nameCollator(locale);
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString &lhs, const QString &rhs) { return collator.compare(lhs, rhs) < 0; });
    return names;
}

// The locales a process gets from LANG=C.UTF-8, LANG=POSIX or an empty environment, and a real one for comparison.
TEST(NameCollation, NamesSortCaseInsensitivelyAndByLanguageWhateverTheLocale)
{
    const struct
    {
        const char *name;
        QLocale locale;
    } locales[] = {
        {"C", QLocale::c()},
        {"C.UTF-8", QLocale(QStringLiteral("C.UTF-8"))},
        {"POSIX", QLocale(QStringLiteral("POSIX"))},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
    };
    for (const auto &c : locales) {
        SCOPED_TRACE(c.name);
        // Plain code-point order would put "Beta" and "Zeta" before "alpha"; the expected order is
        // by letter alone.
        EXPECT_EQ(sorted({QStringLiteral("Zeta"), QStringLiteral("alpha"), QStringLiteral("Beta")}, c.locale),
                  (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Zeta")}));
        // "Émile" must sort between "eagle" and "Zoë", beside "e", not after "Z" as its code point
        // would place it.
        EXPECT_EQ(sorted({QStringLiteral("Émile"), QStringLiteral("Zoë"), QStringLiteral("eagle")}, c.locale),
                  (QStringList{QStringLiteral("eagle"), QStringLiteral("Émile"), QStringLiteral("Zoë")}));
        const QCollator collator = BaseLocalization::nameCollator(c.locale);
        // Names that differ only by case compare equal, so case never decides the order on its
        // own.
        EXPECT_EQ(collator.compare(QStringLiteral("APPLE"), QStringLiteral("apple")), 0);
        EXPECT_EQ(collator.compare(QStringLiteral("Apple"), QStringLiteral("apple")), 0);
    }
}

TEST(NameCollation, ARealLocaleKeepsItsOwnRules)
{
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    // collationLocale hands a real locale back unchanged, unlike the C and POSIX cases it is meant
    // to replace.
    EXPECT_EQ(BaseLocalization::collationLocale(swedish), swedish);
    // Swedish puts "Ö" after "Z"; the root order puts it with "O".
    EXPECT_EQ(sorted({QStringLiteral("Östra"), QStringLiteral("Zulu")}, swedish),
              (QStringList{QStringLiteral("Zulu"), QStringLiteral("Östra")}));
}

} // namespace
