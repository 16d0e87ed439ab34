/*
 * Checks a binary property list's structure without decoding its values: the constructor reads and
 * bounds the trailer, and check() walks the reference graph from the top object depth-first on an
 * explicit stack. A container's references are read and bounds-checked when the walk first reaches
 * it. Each finished object keeps its depth and expanded value count, so a shared object adds those
 * totals again instead of being walked again. Every failure throws PropertyListError, and the walk
 * stops at the first one.
 */
#include "BinaryPropertyListCheck.h"

#include <HostPlatform/BinaryPropertyListFormat.h>
#include <HostPlatform/PropertyListError.h>

#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace HostPlatform {

namespace {

using BinaryPropertyListFormat::headerSize;
using BinaryPropertyListFormat::trailerSize;

// Where a container's references are: `count` of them (keys and values alike) from `at` on; none for every other
// object.
struct References
{
    std::uint64_t at = 0;
    std::uint64_t count = 0;
    bool isContainer = false;
};

[[noreturn]] void tooDeep()
{
    throw PropertyListError(PropertyListError::Kind::TooDeep, QStringLiteral("property list nested too deeply"));
}

[[noreturn]] void malformed(const char *detail)
{
    throw PropertyListError(PropertyListError::Kind::Malformed,
                            QStringLiteral("damaged binary property list: ") + QLatin1String(detail));
}

// Holds the bytes and limits by reference, so it must not outlive them; checkBinaryPropertyList
// builds and uses it within one expression.
class BinaryGraph
{
public:
    BinaryGraph(const QByteArray &bytes, const PropertyListLimits &limits)
        : m_bytes(bytes)
        , m_limits(limits)
    {
        // Every later read trusts the widths, object count and table position that readTrailer has
        // bounded.
        readTrailer();
    }

    void check() const
    {
        enum class State : std::uint8_t { Unvisited, Open, Done };
        struct Frame
        {
            std::uint64_t object;
            References references;
            std::uint64_t next = 0;
            int deepestChild = 0;
            std::int64_t values = 1;
        };
        struct Visit
        {
            State state = State::Unvisited;
            int depth = 0;
            std::int64_t values = 0;
        };
        // Small lists, checked by the thousand in a catalog scan, fit in place: no allocation for them.
        const auto objectCount = qsizetype(m_objectCount);
        QVarLengthArray<Visit, 64> visits(objectCount);
        // Totals saturate at one above maximumValues, which already fails, so shared objects that
        // double at each level cannot overflow int64.
        const auto valueCap = std::int64_t(m_limits.maximumValues) + 1;

        // Depth-first with an explicit stack; each object is walked once and shared objects reuse their totals.
        QVarLengthArray<Frame, 16> stack;
        const auto open = [&](std::uint64_t object, References held) {
            // Refuses before pushing, so the stack never holds more than maximumDepth + 1 frames.
            if (stack.size() > m_limits.maximumDepth)
                tooDeep();
            visits[qsizetype(object)].state = State::Open;
            stack.append(Frame{object, held});
        };
        open(m_topObject, references(m_topObject));
        while (!stack.empty()) {
            // This reference is not used after open() below appends, since the append may move the
            // stack's storage; the continue takes the new back() instead.
            Frame &frame = stack.back();
            if (frame.next < frame.references.count) {
                const std::uint64_t child = reference(frame.references, frame.next++);
                const Visit &visit = visits[qsizetype(child)];
                // An Open child is an ancestor still on the stack, so following it would loop.
                if (visit.state == State::Open)
                    malformed("an object contains itself");
                if (visit.state == State::Unvisited) {
                    const References held = references(child);
                    if (held.isContainer) {
                        open(child, held);
                    } else {
                        // A value that holds nothing is done at once, without a frame of its own.
                        visits[qsizetype(child)] = Visit{State::Done, 0, 1};
                        frame.values = std::min(valueCap, frame.values + 1);
                    }
                } else {
                    // A Done child is shared: its stored depth and values are added again without
                    // walking it, as libplist would copy it.
                    frame.deepestChild = std::max(frame.deepestChild, visit.depth);
                    frame.values = std::min(valueCap, frame.values + visit.values);
                }
                continue;
            }
            const std::uint64_t object = frame.object;
            // A plain value has depth 0 and a container one more than its deepest child, so a
            // dictionary holding an array of integers has depth 2.
            const int depth = frame.references.isContainer ? frame.deepestChild + 1 : 0;
            const std::int64_t total = frame.values;
            stack.removeLast();
            // Checked again here because a shared child brings a stored depth that the stack-size
            // check in open() never saw.
            if (depth > m_limits.maximumDepth)
                tooDeep();
            if (total >= valueCap)
                throw PropertyListError(PropertyListError::Kind::TooLarge,
                                        QStringLiteral("property list holds too many values"));
            // Take a dictionary with two text keys whose values are one array of three integers,
            // referenced twice. The keys bring the dictionary from 1 to 3, the array finishes with
            // 4 and makes 7, and its second reference adds 4 more, so the dictionary stores 11
            // values.
            visits[qsizetype(object)] = Visit{State::Done, depth, total};
            if (!stack.empty()) {
                Frame &parent = stack.back();
                parent.deepestChild = std::max(parent.deepestChild, depth);
                parent.values = std::min(valueCap, parent.values + total);
            }
        }
    }

private:
    std::uint64_t readBigEndian(std::uint64_t at, int width) const
    {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | std::uint8_t(m_bytes[qsizetype(at) + i]);
        return value;
    }

    void readTrailer()
    {
        const auto size = std::uint64_t(m_bytes.size());
        if (m_bytes.size() < headerSize + 1 + trailerSize || !m_bytes.startsWith(BinaryPropertyListFormat::header))
            malformed("too short or wrong header");
        const std::uint64_t trailer = size - trailerSize;
        // The trailer's bytes 6 and 7 hold the offset and reference widths, followed by three
        // 8-byte big-endian fields: object count, top object and offset table position.
        m_offsetWidth = std::uint8_t(m_bytes[qsizetype(trailer) + 6]);
        m_referenceWidth = std::uint8_t(m_bytes[qsizetype(trailer) + 7]);
        m_objectCount = readBigEndian(trailer + 8, 8);
        m_topObject = readBigEndian(trailer + 16, 8);
        m_offsetTable = readBigEndian(trailer + 24, 8);
        if (m_offsetWidth < 1 || m_offsetWidth > 8 || m_referenceWidth < 1 || m_referenceWidth > 8)
            malformed("bad integer widths in the trailer");
        if (m_objectCount == 0 || m_topObject >= m_objectCount)
            malformed("bad object count or top object");
        // Divides rather than multiplies so that a huge count cannot overflow; passing means every
        // offset table entry lies between the table and the trailer.
        if (m_offsetTable < headerSize || m_offsetTable > trailer
            || m_objectCount > (trailer - m_offsetTable) / m_offsetWidth)
            malformed("offset table outside the file");
    }

    std::uint64_t objectOffset(std::uint64_t object) const
    {
        const std::uint64_t offset = readBigEndian(m_offsetTable + object * m_offsetWidth, m_offsetWidth);
        // An object's marker must lie between the header and the offset table; payload bounds are
        // checked by lengthAt and its callers.
        if (offset < headerSize || offset >= m_offsetTable)
            malformed("object offset outside the object area");
        return offset;
    }

    // The count in a marker's low nibble, or in the integer that follows when the nibble is 0xF; and where the
    // payload starts.
    std::pair<std::uint64_t, std::uint64_t> lengthAt(std::uint64_t at) const
    {
        // A marker 0x5F followed by 0x10 0x14 gives a count of 20, with the payload starting three
        // bytes after the marker.
        std::uint64_t count = std::uint8_t(m_bytes[qsizetype(at)]) & 0x0F;
        ++at;
        if (count != 0x0F)
            return {count, at};
        if (at >= m_offsetTable)
            malformed("length outside the object area");
        const std::uint8_t countMarker = std::uint8_t(m_bytes[qsizetype(at)]);
        const int width = 1 << (countMarker & 0x0F);
        // The count must be an integer object (high nibble 1) of 1, 2, 4 or 8 bytes that ends
        // before the offset table.
        if ((countMarker >> 4) != 0x1 || width > 8 || at + 1 + std::uint64_t(width) > m_offsetTable)
            malformed("bad length");
        return {readBigEndian(at + 1, width), at + 1 + std::uint64_t(width)};
    }

    // libplist reads keys as C strings and aborts on one whose length disagrees with its first U+0000.
    void checkKey(std::uint64_t object) const
    {
        const std::uint64_t offset = objectOffset(object);
        const int kind = std::uint8_t(m_bytes[qsizetype(offset)]) >> 4;
        if (kind != 0x5 && kind != 0x6)
            malformed("dictionary key is not text");
        const int unit = kind == 0x5 ? 1 : 2;
        const auto [count, at] = lengthAt(offset);
        if (count > (m_offsetTable - at) / std::uint64_t(unit))
            malformed("dictionary key outside the object area");
        const QByteArrayView text(m_bytes.constData() + at, qsizetype(count) * unit);
        bool holdsZero = false;
        if (unit == 1) {
            holdsZero = text.contains('\0');
        } else {
            // UTF-16 holds U+0000 only as a zero pair at an even offset; single zero bytes occur
            // in ordinary characters.
            for (qsizetype i = 0; i < text.size() && !holdsZero; i += 2)
                holdsZero = text[i] == '\0' && text[i + 1] == '\0';
        }
        if (holdsZero)
            malformed("dictionary key holds U+0000");
    }

    // The references a container holds, each checked to name an object (and a key to be text); none for every
    // other object.
    References references(std::uint64_t object) const
    {
        const std::uint64_t offset = objectOffset(object);
        const std::uint8_t marker = std::uint8_t(m_bytes[qsizetype(offset)]);
        const int kind = marker >> 4;
        if (kind == 0x8)
            throw PropertyListError(PropertyListError::Kind::UnsupportedValue,
                                    QStringLiteral("keyed-archive identifiers are not supported"));
        // Only kinds 0xA to 0xD have references to follow; every other object ends the walk there.
        const bool isContainer = kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD;
        if (!isContainer)
            return References{};
        const auto [count, at] = lengthAt(offset);
        // A dictionary stores its count keys before its count values, so it has two references per
        // entry, and only the first count of them are checked as keys.
        const std::uint64_t perEntry = kind == 0xD ? 2 : 1;
        if (count > (m_offsetTable - at) / (perEntry * m_referenceWidth))
            malformed("container references outside the object area");
        const References result{at, count * perEntry, true};
        for (std::uint64_t i = 0; i < result.count; ++i) {
            const std::uint64_t child = reference(result, i);
            if (child >= m_objectCount)
                malformed("reference to a missing object");
            if (kind == 0xD && i < count)
                checkKey(child);
        }
        return result;
    }

    std::uint64_t reference(const References &references, std::uint64_t index) const
    {
        return readBigEndian(references.at + index * std::uint64_t(m_referenceWidth), m_referenceWidth);
    }

    const QByteArray &m_bytes;
    const PropertyListLimits &m_limits;
    int m_offsetWidth = 0;
    int m_referenceWidth = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_topObject = 0;
    std::uint64_t m_offsetTable = 0;
};

} // namespace

void checkBinaryPropertyList(const QByteArray &bytes, const PropertyListLimits &limits)
{
    BinaryGraph(bytes, limits).check();
}

} // namespace HostPlatform
