#include "PropertyListCodec.h"

#include <HostPlatform/BinaryPropertyListCheck.h>
#include <HostPlatform/BinaryPropertyListWriter.h>
#include <HostPlatform/XmlPropertyListCheck.h>

#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <plist/plist.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

// The libplist 2.2 edge. Three of its habits are worked around here rather than passed on:
// - integers are kept as 64-bit patterns plus a width, and the width is not public: a value with the top bit set is
//   a negative 64-bit integer or an unsigned one above the signed range, told apart by its binary form;
// - its date getter truncates to whole microseconds and drops the sign of a negative fraction, so dates are read
//   from their binary form too, which holds the exact double;
// - plist_new_string() stops at U+0000, so such text is refused instead of silently cut.

namespace HostPlatform {

namespace {

struct PlistDeleter
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

struct MallocDeleter
{
    void operator()(char *bytes) const { std::free(bytes); }
};

[[noreturn]] void fail(PropertyListError::Kind kind, const QString &detail)
{
    throw PropertyListError(kind, detail);
}

// --- decoding -------------------------------------------------------------------------------------------------

// The body of a scalar written alone as a binary list: its marker byte and payload follow the 8-byte header.
QByteArray binaryBody(plist_t node)
{
    char *raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &raw, &length);
    const std::unique_ptr<char, MallocDeleter> owner(raw);
    if (!raw || length < 9)
        fail(PropertyListError::Kind::Malformed, QStringLiteral("value cannot be read back"));
    return QByteArray(raw + 8, qsizetype(length) - 8);
}

double exactDateSeconds(plist_t node)
{
    const QByteArray body = binaryBody(node);
    if (body.size() < 9 || std::uint8_t(body[0]) != 0x33)
        fail(PropertyListError::Kind::Malformed, QStringLiteral("date cannot be read back"));
    std::uint64_t bits = 0;
    for (int i = 1; i <= 8; ++i)
        bits = (bits << 8) | std::uint8_t(body[i]);
    double seconds = 0;
    static_assert(sizeof(seconds) == sizeof(bits));
    std::memcpy(&seconds, &bits, sizeof(seconds));
    return seconds;
}

std::int64_t integerValue(plist_t node)
{
    uint64_t bits = 0;
    plist_get_uint_val(node, &bits);
    // A 16-byte integer (marker 0x14) is libplist's form for values above the signed range.
    if ((bits >> 63) != 0 && std::uint8_t(binaryBody(node)[0]) == 0x14)
        fail(PropertyListError::Kind::UnsupportedValue, QStringLiteral("integer outside the signed 64-bit range"));
    return std::int64_t(bits);
}

QString utf8Text(const char *bytes, std::uint64_t length)
{
    if (length > std::uint64_t(std::numeric_limits<qsizetype>::max()))
        fail(PropertyListError::Kind::TooLarge, QStringLiteral("text too long"));
    const QByteArrayView view(bytes, qsizetype(length));
    // The common case, valid UTF-8 without a byte-order mark, needs no decoder of its own.
    if (!view.startsWith("\xEF\xBB\xBF") && view.isValidUtf8())
        return QString::fromUtf8(view);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(view);
    if (decoder.hasError())
        fail(PropertyListError::Kind::UnsupportedValue, QStringLiteral("text is not UTF-8"));
    return text;
}

QString stringValue(plist_t node)
{
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(node, &length);
    return utf8Text(text ? text : "", text ? length : 0);
}

QZDate dateValue(plist_t node)
{
    const double seconds = exactDateSeconds(node);
    // QZDate counts microseconds in 64 bits: about 292,000 years either side.
    if (!(std::abs(seconds) < 9.0e12))
        fail(PropertyListError::Kind::UnsupportedValue, QStringLiteral("date out of range"));
    return BaseTime::fromSecondsSinceReferenceDate(seconds);
}

// depth counts the containers around the node.
void checkContainerDepth(int depth, const PropertyListLimits &limits)
{
    if (depth >= limits.maximumDepth)
        fail(PropertyListError::Kind::TooDeep, QStringLiteral("property list nested too deeply"));
}

PropertyList fromNode(plist_t node, int depth, const PropertyListLimits &limits)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        checkContainerDepth(depth, limits);
        PropertyListDictionary::Entries entries;
        entries.reserve(plist_dict_get_size(node));
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, void (*)(void *)> iteratorOwner(iterator, std::free);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            const std::unique_ptr<char, MallocDeleter> keyOwner(key);
            if (!value)
                break;
            QString keyText = utf8Text(key ? key : "", key ? std::strlen(key) : 0);
            entries.push_back(PropertyListEntry{std::move(keyText), fromNode(value, depth + 1, limits)});
        }
        return PropertyListDictionary::fromEntries(std::move(entries));
    }
    case PLIST_ARRAY: {
        checkContainerDepth(depth, limits);
        PropertyList::Array array;
        array.reserve(plist_array_get_size(node));
        // The library's look-up by position walks the array from its start whenever the array came from a binary
        // list, which made a Dock of 30,000 tiles quadratic to read; its iterator steps from one item to the next.
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        const std::unique_ptr<void, void (*)(void *)> iteratorOwner(iterator, std::free);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iterator, &item);
            if (!item)
                break;
            array.push_back(fromNode(item, depth + 1, limits));
        }
        return array;
    }
    case PLIST_STRING:
        return PropertyList::text(stringValue(node));
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PropertyList::boolean(value != 0);
    }
    case PLIST_UINT:
        return PropertyList::integer(integerValue(node));
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PropertyList::real(value);
    }
    case PLIST_DATE:
        return PropertyList::date(dateValue(node));
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        if (length > std::uint64_t(std::numeric_limits<qsizetype>::max()))
            fail(PropertyListError::Kind::TooLarge, QStringLiteral("data too long"));
        return PropertyList::data(QByteArray(bytes, bytes ? qsizetype(length) : 0));
    }
    case PLIST_UID:
        fail(PropertyListError::Kind::UnsupportedValue, QStringLiteral("keyed-archive identifiers are not supported"));
    case PLIST_KEY:
    case PLIST_NONE:
        break;
    }
    fail(PropertyListError::Kind::Malformed, QStringLiteral("unknown value type"));
}

// --- encoding -------------------------------------------------------------------------------------------------

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

QByteArray encodableText(const QString &text)
{
    if (text.contains(QChar(0)))
        fail(PropertyListError::Kind::UnsupportedValue, QStringLiteral("text holds U+0000"));
    for (const char32_t c : text.toUcs4()) {
        if (!isXmlCharacter(c))
            fail(PropertyListError::Kind::UnsupportedValue, QStringLiteral("text holds a character XML cannot carry"));
    }
    return text.toUtf8();
}

plist_t newDate(QZDate date)
{
    const ReferenceDate parts = ReferenceDate::of(date);
    return plist_new_date(parts.seconds, parts.microseconds);
}

// The library's tree of a value, for its XML writer.
PlistHandle toXmlNode(const PropertyList &value, int depth, const PropertyListLimits &limits)
{
    switch (value.type()) {
    case PropertyListType::Dictionary: {
        checkContainerDepth(depth, limits);
        PlistHandle node(plist_new_dict());
        for (const PropertyListEntry &entry : value.asDictionary()->entries()) {
            const QByteArray key = encodableText(entry.key);
            PlistHandle child = toXmlNode(entry.value, depth + 1, limits);
            plist_dict_set_item(node.get(), key.constData(), child.release());
        }
        return node;
    }
    case PropertyListType::Array: {
        checkContainerDepth(depth, limits);
        PlistHandle node(plist_new_array());
        for (const PropertyList &element : *value.asArray())
            plist_array_append_item(node.get(), toXmlNode(element, depth + 1, limits).release());
        return node;
    }
    case PropertyListType::Text:
        return PlistHandle(plist_new_string(encodableText(*value.asText()).constData()));
    case PropertyListType::Integer:
        // Stored as the two's-complement pattern, which the writer prints as a signed 64-bit value.
        return PlistHandle(plist_new_uint(uint64_t(*value.asInteger())));
    case PropertyListType::Real:
        return PlistHandle(plist_new_real(*value.asReal()));
    case PropertyListType::Boolean:
        return PlistHandle(plist_new_bool(*value.asBoolean() ? 1 : 0));
    case PropertyListType::Data: {
        const QByteArray bytes = *value.asData();
        return PlistHandle(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case PropertyListType::Date:
        return PlistHandle(newDate(*value.asDate()));
    }
    fail(PropertyListError::Kind::UnsupportedValue, QStringLiteral("unknown value type"));
}

} // namespace

namespace {

// The library's tree of the whole input, after the checks that keep the library from reading out of bounds.
PlistHandle parse(const QByteArray &bytes, const PropertyListLimits &limits)
{
    if (bytes.size() > limits.maximumInputBytes || bytes.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        fail(PropertyListError::Kind::TooLarge, QStringLiteral("property list too large"));
    plist_t raw = nullptr;
    if (bytes.startsWith("bplist")) {
        checkBinaryPropertyList(bytes, limits);
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &raw);
    } else {
        checkXmlPropertyList(bytes, limits);
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &raw);
    }
    PlistHandle root(raw);
    if (!root)
        fail(PropertyListError::Kind::Malformed, QStringLiteral("not a property list"));
    return root;
}

// The dictionary at the top of a property list, checked as decode() checks it.
PlistHandle topDictionary(const QByteArray &bytes, const PropertyListLimits &limits)
{
    PlistHandle root = parse(bytes, limits);
    if (plist_get_node_type(root.get()) != PLIST_DICT)
        fail(PropertyListError::Kind::Malformed, QStringLiteral("not a dictionary"));
    checkContainerDepth(0, limits);
    return root;
}

} // namespace

PropertyList PropertyListCodec::decode(const QByteArray &bytes, const PropertyListLimits &limits)
{
    const PlistHandle root = parse(bytes, limits);
    return fromNode(root.get(), 0, limits);
}

PropertyListDictionary PropertyListCodec::decodeEntries(const QByteArray &bytes, const QStringList &keys,
                                                        const PropertyListLimits &limits)
{
    const PlistHandle root = topDictionary(bytes, limits);
    PropertyListDictionary::Entries entries;
    // The names are short: encoded on the stack, they cost no allocation per name and file.
    QVarLengthArray<char, 128> name;
    for (const QString &key : keys) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        name.resize(encoder.requiredSpace(key.size()) + 1);
        *encoder.appendToBuffer(name.data(), key) = '\0';
        if (const plist_t value = plist_dict_get_item(root.get(), name.constData()))
            entries.push_back(PropertyListEntry{key, fromNode(value, 1, limits)});
    }
    return PropertyListDictionary::fromEntries(std::move(entries));
}

std::vector<std::optional<QString>> PropertyListCodec::decodeTexts(const QByteArray &bytes,
                                                                   std::span<const char *const> keys,
                                                                   const PropertyListLimits &limits)
{
    const PlistHandle root = topDictionary(bytes, limits);
    std::vector<std::optional<QString>> texts(keys.size());
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const plist_t value = plist_dict_get_item(root.get(), keys[index]);
        if (value && plist_get_node_type(value) == PLIST_STRING)
            texts[index] = stringValue(value);
        else if (value)
            fromNode(value, 1, limits);
    }
    return texts;
}

QByteArray PropertyListCodec::encode(const PropertyList &value, PropertyListFormat format,
                                     const PropertyListLimits &limits)
{
    if (format == PropertyListFormat::Binary)
        return writeBinaryPropertyList(value, limits);
    const PlistHandle root = toXmlNode(value, 0, limits);
    char *raw = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &raw, &length);
    const std::unique_ptr<char, MallocDeleter> owner(raw);
    if (!raw)
        fail(PropertyListError::Kind::UnsupportedValue, QStringLiteral("property list cannot be written"));
    return QByteArray(raw, qsizetype(length));
}

} // namespace HostPlatform
