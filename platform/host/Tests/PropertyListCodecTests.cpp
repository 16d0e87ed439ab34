/*
 * Checks PropertyListCodec in both binary and XML forms. Values built in code must round-trip
 * equal with their key order kept, while values a form cannot hold are refused at encoding.
 * Hand-built binary inputs from BinaryPlistBuilder and small XML documents probe the decoder's
 * checks, and each is expected to fail with a particular PropertyListError kind. decodeEntries and
 * decodeTexts are checked to pick out named dictionary entries while still rejecting the whole
 * input on any fault, and PropertyListLimits passed per call are checked to tighten the defaults.
 */
#include <HostPlatform/PropertyListCodec.h>

#include "BinaryPlistBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace {

using HostPlatform::PropertyList;
using HostPlatform::PropertyListCodec;
using HostPlatform::PropertyListDictionary;
using HostPlatform::PropertyListError;
using HostPlatform::PropertyListFormat;
using HostPlatformTesting::BinaryPlistBuilder;
using Kind = PropertyListError::Kind;

QZDate dateAt(std::int64_t microsecondsSince1970)
{
    // Dates are kept as microseconds from the Unix epoch, so the argument is a count of
    // microseconds, not seconds.
    return QZDate(std::chrono::microseconds(microsecondsSince1970));
}

// 2024-03-01T12:34:56.123457Z and 1999-12-31T23:59:59.25Z: a recent and a pre-2001 date with fractions.
const QZDate recentDate = dateAt(1709296496123457);
const QZDate earlyDate = dateAt(946684799250000);

// Builds levels arrays, each holding only the next; nested(1) is one empty array, and nested(3) is
// an array holding an array that holds an empty array.
PropertyList nested(int levels)
{
    PropertyList value = PropertyList::Array{};
    for (int i = 1; i < levels; ++i)
        value = PropertyList::Array{value};
    return value;
}

// Every type, with the values that trip codecs up; dates are whole seconds so the XML form holds them exactly.
PropertyList everyType()
{
    PropertyListDictionary inner;
    inner.set(QStringLiteral("tile-type"), PropertyList::text(QStringLiteral("file-tile")));
    // This is the largest value that fits 32 unsigned bits, so it must stay a positive integer and
    // not turn into -1.
    inner.set(QStringLiteral("GUID"), PropertyList::integer(4294967295));

    PropertyListDictionary top;
    top.set(QStringLiteral("zeta first"), PropertyList::boolean(true));
    top.set(QStringLiteral("negative"), PropertyList::integer(-42));
    top.set(QStringLiteral("minimum"), PropertyList::integer(std::numeric_limits<std::int64_t>::min()));
    top.set(QStringLiteral("maximum"), PropertyList::integer(std::numeric_limits<std::int64_t>::max()));
    // This value needs more than 32 bits but stays well inside the signed 64-bit range.
    top.set(QStringLiteral("unsigned-looking"), PropertyList::integer(0xFFFFFFFFFFFFLL));
    top.set(QStringLiteral("zero"), PropertyList::integer(0));
    top.set(QStringLiteral("real"), PropertyList::real(0.4000000059604645));
    // A tiny negative real near the bottom of double's range, which must come back bit for bit
    // rather than as zero.
    top.set(QStringLiteral("negative real"), PropertyList::real(-1.5e-300));
    top.set(QStringLiteral("false"), PropertyList::boolean(false));
    // Mixes accented Latin, Japanese, an emoji outside the Basic Multilingual Plane and an e
    // followed by a combining accent. The text must return unchanged and not be normalized.
    top.set(QStringLiteral("text"),
            PropertyList::text(QString::fromUtf8("Téléchargements · カレンダー · 🚀 · e\u0301")));
    top.set(QString::fromUtf8("ключ"), PropertyList::text(QStringLiteral("non-ASCII key")));
    // Every character that needs escaping in XML, plus a tab and a newline that must keep their
    // exact form.
    top.set(QStringLiteral("escapes"), PropertyList::text(QStringLiteral("<a & b> \"c\" 'd'\ttab\nline")));
    top.set(QStringLiteral("empty text"), PropertyList::text(QString()));
    top.set(QStringLiteral("data"), PropertyList::data(QByteArray("\x00\xff\x10 book", 9)));
    top.set(QStringLiteral("empty data"), PropertyList::data(QByteArray()));
    top.set(QStringLiteral("date"), PropertyList::date(dateAt(1709296496000000)));
    top.set(QStringLiteral("empty array"), PropertyList::Array{});
    top.set(QStringLiteral("empty dictionary"), PropertyListDictionary{});
    top.set(QStringLiteral("tiles"), PropertyList::Array{inner, PropertyList::Array{PropertyList::integer(1)}});
    // At 200 levels this is allowed, while the refusal test below shows 300 levels is TooDeep, so
    // the depth limit lies between the two.
    top.set(QStringLiteral("deep but allowed"), nested(200));
    return top;
}

class PropertyListRoundTrip : public ::testing::TestWithParam<PropertyListFormat>
{
};

TEST_P(PropertyListRoundTrip, EveryTypeComesBackEqualWithItsKeyOrder)
{
    const PropertyList original = everyType();
    const PropertyList decoded = PropertyListCodec::decode(PropertyListCodec::encode(original, GetParam()));
    EXPECT_EQ(decoded, original);
    // Dictionary equality ignores key order, so the key lists are compared separately to prove the
    // order survives.
    EXPECT_EQ(decoded.asDictionary()->keys(), original.asDictionary()->keys());
}

TEST_P(PropertyListRoundTrip, ScalarsAndEmptyContainersAtTheTop)
{
    const PropertyList tops[] = {
        PropertyList::integer(-1),    PropertyList::text(QStringLiteral("x")),
        PropertyList::Array{},        PropertyList(PropertyListDictionary{}),
        PropertyList::boolean(false), PropertyList::real(2.5),
    };
    for (const PropertyList &top : tops)
        EXPECT_EQ(PropertyListCodec::decode(PropertyListCodec::encode(top, GetParam())), top);
}

TEST_P(PropertyListRoundTrip, RefusesWhatItCouldNotReadBack)
{
    // Each value here would be written in a form the decoder could not read back, so encode must
    // throw the given kind instead of producing output.
    const struct
    {
        const char *name;
        PropertyList value;
        Kind kind;
    } refusals[] = {
        {"text with U+0000", PropertyList::text(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
         Kind::UnsupportedValue},
        {"date beyond the writable range", PropertyList::date(dateAt(4102444800000000)), Kind::UnsupportedValue},
        {"nested too deeply", nested(300), Kind::TooDeep},
    };
    for (const auto &refusal : refusals) {
        try {
            PropertyListCodec::encode(refusal.value, GetParam());
            ADD_FAILURE() << refusal.name << " was written";
        } catch (const PropertyListError &error) {
            EXPECT_EQ(error.kind(), refusal.kind) << refusal.name;
        }
    }
    PropertyListDictionary withBadKey;
    withBadKey.set(QStringLiteral("k") + QChar(0), PropertyList::integer(1));
    // A key holding U+0000 is refused just like a text value holding it.
    EXPECT_THROW(PropertyListCodec::encode(withBadKey, GetParam()), PropertyListError);
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListRoundTrip,
                         ::testing::Values(PropertyListFormat::Binary, PropertyListFormat::Xml),
                         [](const auto &info) { return info.param == PropertyListFormat::Binary ? "Binary" : "Xml"; });

TEST(PropertyListCodec, BinaryKeepsDatesToTheMicrosecondEitherSideOf2001)
{
    // The last two dates sit one microsecond either side of the same whole second, so microsecond
    // precision must hold on both sides of it.
    for (const QZDate date : {recentDate, earlyDate, dateAt(978307200000001), dateAt(978307199999999)}) {
        const PropertyList value = PropertyList::date(date);
        EXPECT_EQ(PropertyListCodec::decode(PropertyListCodec::encode(value, PropertyListFormat::Binary)), value)
            << date.time_since_epoch().count();
    }
}

TEST(PropertyListCodec, XmlKeepsDatesToTheWholeSecond)
{
    const QByteArray xml = PropertyListCodec::encode(PropertyList::date(recentDate), PropertyListFormat::Xml);
    // The fraction .123457 of recentDate is dropped, so decoding gives back the same date cut to
    // the whole second.
    EXPECT_TRUE(xml.contains("<date>2024-03-01T12:34:56Z</date>")) << xml.constData();
    EXPECT_EQ(PropertyListCodec::decode(xml).asDate(), dateAt(1709296496000000));
}

TEST(PropertyListCodec, XmlCannotCarryControlCharactersButBinaryCan)
{
    const PropertyList value = PropertyList::text(QStringLiteral("bell") + QChar(7));
    // XML 1.0 cannot represent U+0007 even as a character reference, so only the binary form takes
    // this text.
    EXPECT_THROW(PropertyListCodec::encode(value, PropertyListFormat::Xml), PropertyListError);
    EXPECT_EQ(PropertyListCodec::decode(PropertyListCodec::encode(value, PropertyListFormat::Binary)), value);
}

PropertyList integers(std::int64_t count)
{
    PropertyList::Array array;
    for (std::int64_t i = 0; i < count; ++i)
        array.push_back(PropertyList::integer(i * 7919));
    return array;
}

// Where the binary form changes how it writes a value: an integer's width, a length that no longer fits its marker,
// references and offsets that outgrow one and two bytes, and texts shared between places.
TEST(PropertyListCodec, BinaryKeepsValuesAcrossEveryWidthAndLength)
{
    PropertyListDictionary keys;
    for (int i = 0; i < 20; ++i)
        keys.set(QStringLiteral("key %1").arg(i), PropertyList::text(QStringLiteral("key %1").arg(19 - i)));
    const struct
    {
        const char *name;
        PropertyList value;
    } cases[] = {
        {"integer widths",
         PropertyList::Array{PropertyList::integer(255), PropertyList::integer(256), PropertyList::integer(65535),
                             PropertyList::integer(65536), PropertyList::integer(0xFFFFFFFFLL),
                             PropertyList::integer(0x100000000LL), PropertyList::integer(-1),
                             PropertyList::integer(std::numeric_limits<std::int64_t>::min())}},
        {"text lengths",
         PropertyList::Array{PropertyList::text(QString(14, u'a')), PropertyList::text(QString(15, u'b')),
                             PropertyList::text(QString(300, u'c')),
                             PropertyList::text(QString::fromUtf8("ü🚀").repeated(8))}},
        {"data lengths",
         PropertyList::Array{PropertyList::data(QByteArray(14, '\x01')), PropertyList::data(QByteArray(15, '\x02')),
                             PropertyList::data(QByteArray(70000, '\xff'))}},
        {"two-byte references", integers(300)},
        {"four-byte references and offsets", integers(70000)},
        {"texts shared between keys and values", keys},
    };
    for (const auto &entry : cases) {
        EXPECT_EQ(PropertyListCodec::decode(PropertyListCodec::encode(entry.value, PropertyListFormat::Binary)),
                  entry.value)
            << entry.name;
    }
}

QByteArray xmlList(const QByteArray &body)
{
    // Wraps body in the XML declaration and the plist element, with no DOCTYPE.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

QByteArray deepXml(int levels)
{
    // Opens levels arrays and then closes them all, so the nesting is exactly levels deep.
    return xmlList(QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels));
}

QByteArray binaryChain(int levels)
{
    BinaryPlistBuilder builder;
    // Object i is an array whose only reference points at object i+1, and the last object is an
    // empty array. For levels 3 the chain is 0→[1], 1→[2], 2→[], which makes levels objects nested
    // levels deep.
    for (int i = 0; i < levels - 1; ++i)
        builder.add(BinaryPlistBuilder::array({i + 1}));
    builder.add(BinaryPlistBuilder::array({}));
    return builder.build();
}

// Forty levels of arrays that each hold the next level twice: 2^40 values once expanded.
QByteArray binarySharedExplosion()
{
    BinaryPlistBuilder builder;
    for (int i = 0; i < 40; ++i)
        builder.add(BinaryPlistBuilder::array({i + 1, i + 1}));
    builder.add(QByteArray("\x09", 1));
    return builder.build();
}

QByteArray binaryWith(const QList<QByteArray> &objects)
{
    BinaryPlistBuilder builder;
    for (const QByteArray &object : objects)
        builder.add(object);
    return builder.build();
}

QByteArray binaryDictionary(const QByteArray &key, const QByteArray &value)
{
    // Puts a leading object first that refers, by four-byte big-endian references, to positions 1
    // and 2, where the given key and value objects follow.
    return binaryWith(
        {QByteArray("\xD1", 1) + BinaryPlistBuilder::bigEndian(1, 4) + BinaryPlistBuilder::bigEndian(2, 4), key,
         value});
}

struct MalformedCase
{
    const char *name;
    QByteArray bytes;
    Kind kind;
};

std::vector<MalformedCase> malformedCases()
{
    // A valid binary encoding of everyType, which the cases below cut short or change in place.
    const QByteArray binary = PropertyListCodec::encode(everyType(), PropertyListFormat::Binary);
    return {
        {"empty", QByteArray(), Kind::Malformed},
        {"words", "hello, world", Kind::Malformed},
        {"OpenStep text", "{\n    autohide = 1;\n    tilesize = 29;\n}\n", Kind::Malformed},
        {"JSON", "{\"autohide\": true}", Kind::Malformed},
        {"truncated binary", binary.left(binary.size() - 9), Kind::Malformed},
        {"binary header only", "bplist00", Kind::Malformed},
        {"unknown binary version", "bplist15" + binary.mid(8), Kind::Malformed},
        {"binary trailer pointing outside", binary.left(binary.size() - 8) + BinaryPlistBuilder::bigEndian(1u << 30, 8),
         Kind::Malformed},
        {"binary reference to a missing object", binaryWith({BinaryPlistBuilder::array({7})}), Kind::Malformed},
        {"binary array holding itself", binaryWith({BinaryPlistBuilder::array({0})}), Kind::Malformed},
        {"binary nested too deeply", binaryChain(300), Kind::TooDeep},
        {"binary shared objects expanding without bound", binarySharedExplosion(), Kind::TooLarge},
        {"binary keyed-archive identifier", binaryWith({QByteArray("\x80\x01", 2)}), Kind::UnsupportedValue},
        {"binary 16-byte integer above the signed range",
         binaryWith({QByteArray("\x14", 1) + QByteArray(8, '\0') + QByteArray(8, '\xff')}), Kind::UnsupportedValue},
        {"binary text that is not UTF-8", binaryWith({QByteArray("\x52\xff\xfe", 3)}), Kind::UnsupportedValue},
        {"binary dictionary with a number as key", binaryDictionary(QByteArray("\x10\x01", 2), QByteArray("\x09", 1)),
         Kind::Malformed},
        {"binary dictionary key holding U+0000",
         binaryDictionary(QByteArray("\x53"
                                     "a\x00"
                                     "b",
                                     4),
                          QByteArray("\x09", 1)),
         Kind::Malformed},
        {"binary UTF-16 dictionary key holding U+0000",
         binaryDictionary(QByteArray("\x62\x00"
                                     "a\x00\x00",
                                     5),
                          QByteArray("\x09", 1)),
         Kind::Malformed},
        {"XML not well-formed", xmlList("<dict><key>a</key><string>x</dict>"), Kind::Malformed},
        {"XML template with bare placeholders", xmlList("<dict><key>n</key><string><AppName></string></dict>"),
         Kind::Malformed},
        {"XML integer that is a word", xmlList("<integer>abc</integer>"), Kind::Malformed},
        {"XML real that is a word", xmlList("<real>fast</real>"), Kind::Malformed},
        {"XML date in another form", xmlList("<date>1 March 2024</date>"), Kind::Malformed},
        {"XML integer above the signed range", xmlList("<integer>18446744073709551615</integer>"),
         Kind::UnsupportedValue},
        {"XML integer below the signed range", xmlList("<integer>-9223372036854775809</integer>"),
         Kind::UnsupportedValue},
        {"XML nested too deeply", deepXml(300), Kind::TooDeep},
    };
}

TEST(PropertyListCodec, MalformedInputGivesItsKindOfError)
{
    for (const MalformedCase &entry : malformedCases()) {
        try {
            // Any value returned means the input was wrongly accepted; only a PropertyListError of
            // the expected kind passes.
            const PropertyList value = PropertyListCodec::decode(entry.bytes);
            ADD_FAILURE() << entry.name << " was accepted";
        } catch (const PropertyListError &error) {
            EXPECT_EQ(error.kind(), entry.kind) << entry.name << ": " << error.what();
        }
    }
}

TEST(PropertyListCodec, DecodesOnlyTheNamedEntriesOfADictionaryAndChecksTheWholeInput)
{
    const QByteArray info = xmlList("<dict><key>CFBundleName</key><string>Mail</string><key>Other</key>"
                                    "<array><integer>1</integer></array><key>CFBundleIdentifier</key>"
                                    "<string>com.apple.mail</string></dict>");
    const QStringList wanted = {QStringLiteral("CFBundleIdentifier"), QStringLiteral("CFBundleVersion"),
                                QStringLiteral("CFBundleName")};
    const PropertyListDictionary entries = PropertyListCodec::decodeEntries(info, wanted);
    // The result follows the order of wanted, not of the document. Identifier comes before Name
    // even though the document lists Name first, and the absent CFBundleVersion is simply left
    // out.
    EXPECT_EQ(entries.keys(), (QStringList{QStringLiteral("CFBundleIdentifier"), QStringLiteral("CFBundleName")}));
    EXPECT_EQ(entries.value(QStringLiteral("CFBundleIdentifier"))->asText(), QStringLiteral("com.apple.mail"));
    // The same entries as a whole decode gives them, binary or XML.
    const QByteArray binary = PropertyListCodec::encode(PropertyListCodec::decode(info), PropertyListFormat::Binary);
    EXPECT_EQ(PropertyListCodec::decodeEntries(binary, wanted), entries);
    // Only texts, by the names' places; a value of another type counts as none.
    const char *const names[] = {"Other", "CFBundleIdentifier", "CFBundleVersion", "CFBundleName"};
    for (const QByteArray &form : {info, binary}) {
        EXPECT_EQ(PropertyListCodec::decodeTexts(form, names),
                  (std::vector<std::optional<QString>>{std::nullopt, QStringLiteral("com.apple.mail"), std::nullopt,
                                                       QStringLiteral("Mail")}));
    }

    struct Case
    {
        const char *name;
        QByteArray bytes;
        Kind kind;
    };
    // Faults outside the named entries, such as a cut-off document or deep nesting elsewhere,
    // still reject the whole input, and a named value out of range still fails with its own kind.
    const Case refused[] = {
        {"an array at the top", xmlList("<array><string>CFBundleIdentifier</string></array>"), Kind::Malformed},
        {"damaged input", info.left(info.size() / 2), Kind::Malformed},
        {"nested too deeply elsewhere", deepXml(300), Kind::TooDeep},
        {"a named value that cannot be read",
         xmlList("<dict><key>CFBundleName</key><integer>18446744073709551615</integer></dict>"),
         Kind::UnsupportedValue},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // Both entry points must refuse each input with the same kind.
        for (const bool textsOnly : {false, true}) {
            try {
                if (textsOnly)
                    PropertyListCodec::decodeTexts(c.bytes, names);
                else
                    PropertyListCodec::decodeEntries(c.bytes, wanted);
                ADD_FAILURE() << "accepted";
            } catch (const PropertyListError &error) {
                EXPECT_EQ(error.kind(), c.kind) << error.what();
            }
        }
    }
}

TEST(PropertyListCodec, BinaryKeysInUtf16MayHoldZeroBytes)
{
    // In UTF-16 the high byte of 'a' and of 'é' is zero. Such zero bytes are ordinary code-unit
    // halves and must not be mistaken for a U+0000 character.
    const PropertyList decoded = PropertyListCodec::decode(binaryDictionary(QByteArray("\x62\x00"
                                                                                       "a\x00\xe9",
                                                                                       5),
                                                                            QByteArray("\x09", 1)));
    EXPECT_EQ(decoded.asDictionary()->keys(), QStringList{QString::fromUtf8("a\u00e9")});
}

TEST(PropertyListCodec, AcceptsWhatLenientWritersProduce)
{
    const PropertyList decoded = PropertyListCodec::decode(
        xmlList("<!-- settings --><dict><key>a</key><integer> 0x10 </integer><key>b</key><integer>+7</integer>"
                "<key>c</key><real>-infinity</real><key>d</key><integer>-9223372036854775808</integer></dict>"));
    const PropertyListDictionary &dictionary = *decoded.asDictionary();
    EXPECT_EQ(dictionary.value(QStringLiteral("a"))->asInteger(), 16);
    EXPECT_EQ(dictionary.value(QStringLiteral("b"))->asInteger(), 7);
    EXPECT_EQ(dictionary.value(QStringLiteral("c"))->asReal(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(dictionary.value(QStringLiteral("d"))->asInteger(), std::numeric_limits<std::int64_t>::min());
}

TEST(PropertyListCodec, LimitsCanBeTightenedPerCall)
{
    HostPlatform::PropertyListLimits tight;
    tight.maximumValues = 3;
    // Four values at the top, one over the limit of 3, must fail.
    EXPECT_THROW(PropertyListCodec::decode(xmlList("<array><true/><true/><true/><true/></array>"), tight),
                 PropertyListError);
    tight.maximumInputBytes = 10;
    // Even the smallest list wrapped by xmlList is far over 10 bytes, so the size limit must
    // refuse it before anything else is checked.
    EXPECT_THROW(PropertyListCodec::decode(xmlList("<true/>"), tight), PropertyListError);
}

} // namespace
