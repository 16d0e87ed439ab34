/*
 * Table-driven tests of the e-mail address rules (plausibility and normalisation) and the input
 * rules for passwords and codes. Each row pairs a text with whether it should be accepted, and a
 * failing row prints its text.
 */
#include <ModAccount/ModAccountEmailAddress.h>

#include <gtest/gtest.h>

namespace {

struct Case
{
    QString text;
    bool accepted;
};

// Builds strings of a given length for probing the length limits.
QString repeated(char character, qsizetype count)
{
    return QString(count, QLatin1Char(character));
}

TEST(EmailAddressRules, PlausibleAddressesAtTheirLimits)
{
    const QString local64 = repeated('a', 64);
    const QString label63 = repeated('b', 63);
    // Two 63-character labels joined by a dot make a 127-character domain.
    const QString domain = label63 + QLatin1Char('.') + label63;
    // 64 + 1 + 127 + 8 (".example") = 200. The assertion stops the test if this sum drifts, since
    // over200 relies on being exactly one more.
    const QString exactly200 = local64 + QLatin1Char('@') + domain + QStringLiteral(".example");
    ASSERT_EQ(exactly200.size(), 200);
    // ".examples" adds one character, for 201.
    const QString over200 = local64 + QLatin1Char('@') + domain + QStringLiteral(".examples");

    // The limits shown are 64 characters for the local part, 63 per label and 200 in all. The
    // top-level domain must be letters of at least two characters, or a long enough xn-- form.
    // Dots may not lead, trail or double, labels may not start or end with a hyphen, and there is
    // exactly one "@". Only ASCII is accepted after lower-casing. Surrounding Unicode white space
    // such as U+3000 and U+2028 is trimmed first.
    const QList<Case> cases{
        {QStringLiteral("  Ada.Lovelace@Example.COM \n"), true},
        {QString(), false},
        {QStringLiteral(" \t\n"), false},
        {local64 + QStringLiteral("@example.com"), true},
        {repeated('a', 65) + QStringLiteral("@example.com"), false},
        {QStringLiteral("ada@") + label63 + QStringLiteral(".com"), true},
        {QStringLiteral("ada@") + repeated('b', 64) + QStringLiteral(".com"), false},
        {exactly200, true},
        {over200, false},
        {QStringLiteral("ada@localhost"), false},
        {QStringLiteral("ada@example.c"), false},
        {QStringLiteral("ada@example.c0m"), false},
        {QStringLiteral("ada@example.io"), true},
        {QStringLiteral("ada@example.xn--p1ai"), true},
        {QStringLiteral("ada@example.xn--p"), false},
        {QStringLiteral(".ada@example.com"), false},
        {QStringLiteral("ada.@example.com"), false},
        {QStringLiteral("a..da@example.com"), false},
        {QStringLiteral("a.da@example.com"), true},
        {QStringLiteral("ada@-example.com"), false},
        {QStringLiteral("ada@example-.com"), false},
        {QStringLiteral("ada@exa-mple.com"), true},
        {QStringLiteral("ada@example..com"), false},
        {QStringLiteral("ada@example.com."), false},
        {QStringLiteral("ada.example.com"), false},
        {QStringLiteral("ada@lovelace@example.com"), false},
        {QStringLiteral("adä@example.com"), false},
        {QStringLiteral("ada@exämple.com"), false},
        {QStringLiteral("ADÄ@example.com"), false},
        // The Kelvin sign lower-cases to an ASCII "k", so it is judged as one.
        {QStringLiteral("\u212Aate@example.com"), true},
        // A line terminator inside is no white space at an end: whole-text rules refuse it.
        {QStringLiteral("ada\n@example.com"), false},
        {QStringLiteral("ada@example\n.com"), false},
        {QStringLiteral("\u3000ada@example.com\u2028"), true},
    };
    for (const Case &row : cases)
        EXPECT_EQ(ModAccountEmailAddress::isPlausible(row.text), row.accepted) << row.text.toStdString();
}

// Non-breaking space and U+0085 are trimmed like ASCII white space, and lower-casing turns the
// Kelvin sign into "k".
TEST(EmailAddressRules, NormalisationTrimsUnicodeWhiteSpaceAndLowerCases)
{
    EXPECT_EQ(ModAccountEmailAddress::normalized(QStringLiteral("  Ada@Example.COM \r\n")),
              QStringLiteral("ada@example.com"));
    EXPECT_EQ(ModAccountEmailAddress::normalized(QStringLiteral("\u00A0\u212Aate@Example.com\u0085")),
              QStringLiteral("kate@example.com"));
}

TEST(EmailInputRules, PasswordsAreCheckedExactlyAsTyped)
{
    // Passwords are 6 to 22 characters of letters, digits and the listed symbols. Hyphen, dot,
    // space and non-ASCII letters are refused, and nothing is trimmed, so a leading space or
    // trailing newline fails.
    const QList<Case> cases{
        {QStringLiteral("abcde"), false},   {QStringLiteral("abcdef"), true},    {repeated('x', 22), true},
        {repeated('x', 23), false},         {QStringLiteral("aB3_*&$#@"), true}, {QStringLiteral("abc def"), false},
        {QStringLiteral("abc-def"), false}, {QStringLiteral("abc.def"), false},  {QStringLiteral("abcdéf"), false},
        {QStringLiteral(" abcdef"), false}, {QStringLiteral("abcdef\n"), false},
    };
    for (const Case &row : cases)
        EXPECT_EQ(ModAccountEmailInputRules::isValidPassword(row.text), row.accepted) << row.text.toStdString();
}

TEST(EmailInputRules, CodesAreSixAsciiDigitsOnceTrimmed)
{
    // Surrounding white space is trimmed first; then exactly six ASCII digits are required. An
    // inner space or fullwidth digits fail.
    const QList<Case> cases{
        {QStringLiteral(" 123456 "), true},
        {QStringLiteral("123456\n"), true},
        {QStringLiteral("12345"), false},
        {QStringLiteral("1234567"), false},
        {QStringLiteral("12a456"), false},
        {QStringLiteral("123 456"), false},
        {QStringLiteral("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16"), false},
    };
    for (const Case &row : cases)
        EXPECT_EQ(ModAccountEmailInputRules::isValidCode(row.text), row.accepted) << row.text.toStdString();
    EXPECT_EQ(ModAccountEmailInputRules::trimmedCode(QStringLiteral(" 123456 ")), QStringLiteral("123456"));
}

} // namespace
