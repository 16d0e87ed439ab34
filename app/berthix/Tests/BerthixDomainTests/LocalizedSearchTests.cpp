/*
 * Checks how LocalizedSearchQuery matches a query against a name under different default locales.
 * Each case sets the default locale before building the query, so lower-casing follows that
 * language. The cases cover surrounding whitespace, matching that ignores case, the Turkish and
 * Azerbaijani dotted and dotless i, a character that folds but does not lower-case, and
 * canonically equivalent accented text.
 */
#include <gtest/gtest.h>

#include <QtCore/QLocale>

#include <BerthixDomain/LocalizedText.h>

#include "PinnedLocale.h"

using BerthixDomain::LocalizedSearchQuery;
using BerthixDomainTesting::PinnedLocaleTest;
using namespace Qt::StringLiterals;

namespace {

using LocalizedSearch = PinnedLocaleTest;

TEST_F(LocalizedSearch, PlainAsciiNamesMatchAsTheLocaleLowerCasesThem)
{
    // The first case matches only because the leading spaces are dropped. The last shows CAFÉ with
    // a precomposed É matching Cafe plus a combining acute, so equivalent forms compare equal.
    const struct
    {
        const char *name;
        QLocale::Language language;
        QString query;
        QString text;
        bool found;
    } cases[] = {
        {"either case", QLocale::English, u"  RO"_s, u"Micro"_s, true},
        {"not there", QLocale::English, u"ro"_s, u"Mail"_s, false},
        {"English dotted i", QLocale::English, u"i"_s, u"IRC"_s, true},
        // Turkish lower-cases "I" to a dotless "ı".
        {"Turkish dotted i", QLocale::Turkish, u"i"_s, u"IRC"_s, false},
        {"Turkish dotless i", QLocale::Turkish, u"\u0131"_s, u"IRC"_s, true},
        {"Azerbaijani dotted i", QLocale::Azerbaijani, u"i"_s, u"IRC"_s, false},
        // The long s is already lower case: it folds onto "s" but does not lower-case to it.
        {"long s", QLocale::English, u"\u017f"_s, u"Safari"_s, false},
        {"accented name", QLocale::English, u"CAF\u00c9"_s, u"Cafe\u0301 Bar"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Installs this case's locale before the query is built, so lower-casing uses that
        // language's rules.
        QLocale::setDefault(QLocale(c.language));
        EXPECT_EQ(LocalizedSearchQuery(c.query).isFoundIn(c.text), c.found);
    }
}

} // namespace
