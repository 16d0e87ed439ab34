/*
 * Serialises a PropertyList to binary property list bytes in two passes. number() walks the value
 * depth-first and gives each object the next index in m_objects, a container before its children.
 * It records each container's child indexes in reserved slots of m_refs and totals the payload
 * bytes. write() then fixes the reference width from the object count and emits the header, every
 * object in index order while noting its offset, then the offset table and the trailer. Keys with
 * equal content share one object; nesting that is too deep, texts holding U+0000 and out-of-range
 * dates throw PropertyListError before any byte is written.
 */
#include "BinaryPropertyListWriter.h"

#include <HostPlatform/BinaryPropertyListFormat.h>
#include <HostPlatform/PropertyListError.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace HostPlatform {

ReferenceDate ReferenceDate::of(QZDate date)
{
    // Splits the time since the reference date into whole seconds rounded down and a non-negative
    // microsecond rest: 1.5 s before it gives seconds -2 and microseconds 500000.
    const auto sinceReference = date.time_since_epoch() - std::chrono::seconds(BaseTime::referenceDateOffsetSeconds);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceReference);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceReference - seconds);
    if (seconds.count() < std::numeric_limits<std::int32_t>::min()
        || seconds.count() > std::numeric_limits<std::int32_t>::max())
        throw PropertyListError(PropertyListError::Kind::UnsupportedValue,
                                QStringLiteral("date out of the writable range"));
    return ReferenceDate{std::int32_t(seconds.count()), std::int32_t(micros.count())};
}

namespace {

// Object markers: the type in the high nibble, a small length in the low one.
enum Marker : std::uint8_t {
    falseMarker = 0x08,
    trueMarker = 0x09,
    integerMarker = 0x10,
    // The low nibble 3 of these two markers means 2^3 = 8 payload bytes.
    realMarker = 0x23,
    dateMarker = 0x33,
    dataMarker = 0x40,
    asciiMarker = 0x50,
    utf16Marker = 0x60,
    arrayMarker = 0xA0,
    dictionaryMarker = 0xD0,
};
// A length of 15 or more follows the marker as an integer object.
constexpr std::uint8_t longLength = 0x0F;
using BinaryPropertyListFormat::header;
using BinaryPropertyListFormat::headerSize;
using BinaryPropertyListFormat::trailerSize;

int bytesFor(std::uint64_t value)
{
    // Picks the fewest of 1, 2, 4 or 8 bytes that hold the value: 255 needs 1, 300 needs 2, 70000
    // needs 4.
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFF ? 4 : 8;
}

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

class Writer
{
public:
    explicit Writer(const PropertyListLimits &limits)
        : m_limits(limits)
    {
    }

    // A Writer serves one call: its tables are never cleared, and m_out is moved out at the end.
    QByteArray write(const PropertyList &top)
    {
        // Numbering comes first because the reference width depends on the final object count.
        number(top, 0);
        // Sized from the count, not the largest index: 256 objects, with indexes 0 to 255, take 2
        // bytes per reference.
        m_refSize = bytesFor(m_objects.size());
        // Every object's marker and length, its references and payload, an offset of up to 8 bytes each.
        m_out.reserve(headerSize + m_payload + qsizetype(m_objects.size()) * 18 + qsizetype(m_refs.size()) * m_refSize
                      + trailerSize);
        m_out.append(header.data(), headerSize);
        std::vector<std::uint64_t> offsets;
        offsets.reserve(m_objects.size());
        for (const Object &object : m_objects) {
            offsets.push_back(std::uint64_t(m_out.size()));
            writeObject(object);
        }
        // Every offset is below the table's own position, so a width that fits tableOffset holds
        // them all.
        const std::uint64_t tableOffset = std::uint64_t(m_out.size());
        const int offsetSize = bytesFor(tableOffset);
        for (const std::uint64_t offset : offsets)
            appendBigEndian(offset, offsetSize);
        // Lays out the trailer where the check reads it: 6 zero bytes, the two widths, then count,
        // top object and table position as 8-byte big-endian numbers.
        m_out.append(6, '\0');
        m_out.append(char(offsetSize));
        m_out.append(char(m_refSize));
        appendBigEndian(m_objects.size(), 8);
        appendBigEndian(0, 8); // the top object is the first
        appendBigEndian(tableOffset, 8);
        return std::move(m_out);
    }

private:
    // One object of the file. Texts (keys among them) are kept by value, shared between equal ones; every other
    // object points into the value being written. A container's references follow one another in m_refs.
    struct Object
    {
        // Null for a text object, which writeObject writes from text; otherwise it points into the
        // value being written, which must outlive write().
        const PropertyList *value = nullptr;
        QString text;
        bool ascii = true;
        std::size_t firstRef = 0;
    };

    std::uint64_t add(Object object)
    {
        m_objects.push_back(std::move(object));
        return m_objects.size() - 1;
    }

    std::uint64_t numberText(const QString &text)
    {
        // Refusing U+0000 in every text keeps written keys within the check's rule against it.
        if (text.contains(QChar(0)))
            throw PropertyListError(PropertyListError::Kind::UnsupportedValue, QStringLiteral("text holds U+0000"));
        const bool ascii = isAscii(text);
        // Payload bytes, one per ASCII character or two per UTF-16 unit, serve only to reserve the
        // output.
        m_payload += text.size() * (ascii ? 1 : 2);
        return add(Object{nullptr, text, ascii, 0});
    }

    // Keys repeat from one dictionary to the next (every tile, every record): each is written once. Other texts
    // seldom repeat, and looking each up would cost more than it saves.
    std::uint64_t numberKey(const QString &key)
    {
        // Viewed in place: the keys live in the value being written, and the standard hash of a view is far
        // cheaper than QString's seeded one.
        const std::u16string_view view(reinterpret_cast<const char16_t *>(key.utf16()), std::size_t(key.size()));
        // The views point into the keys' own storage, so m_keys is valid only while the value
        // lives; every later key equal to an earlier one gets that one's index.
        if (const auto known = m_keys.find(view); known != m_keys.end())
            return known->second;
        const std::uint64_t index = numberText(key);
        m_keys.emplace(view, index);
        return index;
    }

    // The container's object and room for its references, which the caller fills in.
    std::uint64_t numberContainer(const PropertyList &value, std::size_t references, int depth)
    {
        // Depth is 0 at the top, so a container reached at depth maximumDepth is refused before
        // anything is written; leaf values are never refused for depth.
        if (depth >= m_limits.maximumDepth)
            throw PropertyListError(PropertyListError::Kind::TooDeep,
                                    QStringLiteral("property list nested too deeply"));
        // Added before its children, so a container gets a lower index than anything it holds and
        // the top value becomes object 0.
        const std::uint64_t index = add(Object{&value, {}, true, m_refs.size()});
        m_refs.resize(m_refs.size() + references);
        return index;
    }

    std::uint64_t number(const PropertyList &value, int depth)
    {
        switch (value.type()) {
        case PropertyListType::Text:
            return numberText(*value.asText());
        case PropertyListType::Dictionary: {
            const PropertyListDictionary::Entries &entries = value.asDictionary()->entries();
            const std::uint64_t index = numberContainer(value, 2 * entries.size(), depth);
            // Kept as an index because the recursion below grows m_objects and m_refs, which may
            // move their storage.
            const std::size_t first = m_objects[index].firstRef;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const std::uint64_t key = numberKey(entries[i].key);
                const std::uint64_t element = number(entries[i].value, depth + 1);
                // Keys fill the first half of the reserved slots and values the second: with two
                // entries, slots first and first+1 hold the keys, and first+2 and first+3 the
                // values.
                m_refs[first + i] = key;
                m_refs[first + entries.size() + i] = element;
            }
            return index;
        }
        case PropertyListType::Array: {
            const PropertyList::Array &elements = *value.asArray();
            const std::uint64_t index = numberContainer(value, elements.size(), depth);
            const std::size_t first = m_objects[index].firstRef;
            for (std::size_t i = 0; i < elements.size(); ++i) {
                const std::uint64_t element = number(elements[i], depth + 1);
                m_refs[first + i] = element;
            }
            return index;
        }
        case PropertyListType::Data:
            m_payload += value.asData()->size();
            break;
        case PropertyListType::Date:
            ReferenceDate::of(*value.asDate()); // refused here, before anything is written
            break;
        case PropertyListType::Integer:
        case PropertyListType::Real:
        case PropertyListType::Boolean:
            break;
        }
        // Data, dates, integers, reals and booleans become objects pointing at the value; their
        // bytes are produced only in writeObject.
        return add(Object{&value, {}, true, 0});
    }

    void appendBigEndian(std::uint64_t value, int size)
    {
        char bytes[8];
        // Keeps the low size bytes, most significant first: 0x012C with size 2 gives 01 2C.
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        m_out.append(bytes, size);
    }

    void appendInteger(std::int64_t value)
    {
        // Non-negative values take the fewest bytes; negative ones are always 8 bytes of two's complement.
        const int size = value < 0 ? 8 : bytesFor(std::uint64_t(value));
        // The low nibble is log2 of the width, so 300 becomes 0x11 0x01 0x2C and -1 becomes 0x13
        // followed by eight 0xFF bytes.
        m_out.append(char(integerMarker | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
        appendBigEndian(std::uint64_t(value), size);
    }

    void appendMarker(std::uint8_t marker, std::size_t length)
    {
        // Lengths up to 14 fit the nibble; 20 becomes the marker with 0x0F, then the integer
        // object 0x10 0x14.
        if (length < longLength) {
            m_out.append(char(marker | length));
            return;
        }
        m_out.append(char(marker | longLength));
        appendInteger(std::int64_t(length));
    }

    void appendDouble(std::uint8_t marker, double value)
    {
        std::uint64_t bits = 0;
        static_assert(sizeof(bits) == sizeof(value));
        // The double's bits are copied unchanged and stored big-endian.
        std::memcpy(&bits, &value, sizeof(bits));
        m_out.append(char(marker));
        appendBigEndian(bits, 8);
    }

    void appendReferences(std::size_t first, std::size_t count)
    {
        for (std::size_t i = first; i < first + count; ++i)
            appendBigEndian(m_refs[i], m_refSize);
    }

    void writeText(const Object &object)
    {
        const QString &text = object.text;
        // The length counts UTF-16 units in both forms, and an ASCII text has one unit per
        // character.
        if (object.ascii) {
            appendMarker(asciiMarker, std::size_t(text.size()));
            for (const QChar c : text)
                m_out.append(char(c.unicode()));
            return;
        }
        appendMarker(utf16Marker, std::size_t(text.size()));
        for (const QChar c : text)
            appendBigEndian(c.unicode(), 2);
    }

    void writeObject(const Object &object)
    {
        if (!object.value) {
            writeText(object);
            return;
        }
        const PropertyList &value = *object.value;
        switch (value.type()) {
        case PropertyListType::Dictionary: {
            const std::size_t count = std::size_t(value.asDictionary()->size());
            appendMarker(dictionaryMarker, count);
            appendReferences(object.firstRef, 2 * count);
            return;
        }
        case PropertyListType::Array: {
            const std::size_t count = value.asArray()->size();
            appendMarker(arrayMarker, count);
            appendReferences(object.firstRef, count);
            return;
        }
        case PropertyListType::Integer:
            appendInteger(*value.asInteger());
            return;
        case PropertyListType::Real:
            appendDouble(realMarker, *value.asReal());
            return;
        case PropertyListType::Boolean:
            m_out.append(char(*value.asBoolean() ? trueMarker : falseMarker));
            return;
        case PropertyListType::Date: {
            const ReferenceDate date = ReferenceDate::of(*value.asDate());
            // Rejoins the two parts: seconds -2 and 500000 microseconds give -1.5.
            appendDouble(dateMarker, double(date.seconds) + double(date.microseconds) / 1000000);
            return;
        }
        case PropertyListType::Data: {
            const QByteArray bytes = *value.asData();
            appendMarker(dataMarker, std::size_t(bytes.size()));
            m_out.append(bytes);
            return;
        }
        case PropertyListType::Text:
            break; // numbered as a text object
        }
    }

    const PropertyListLimits &m_limits;
    std::vector<Object> m_objects;
    std::vector<std::uint64_t> m_refs;
    std::unordered_map<std::u16string_view, std::uint64_t> m_keys;
    // Only an estimate for reserve; it is never written.
    qsizetype m_payload = 0;
    int m_refSize = 1;
    QByteArray m_out;
};

} // namespace

QByteArray writeBinaryPropertyList(const PropertyList &value, const PropertyListLimits &limits)
{
    return Writer(limits).write(value);
}

} // namespace HostPlatform
