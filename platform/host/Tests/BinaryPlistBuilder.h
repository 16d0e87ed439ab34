#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace HostPlatformTesting {

// Builds binary property lists object by object, for shapes no writer would produce (cycles, shared objects,
// deep chains, odd integer widths). References and offsets are 4 bytes wide; object 0 is the top object.
class BinaryPlistBuilder
{
public:
    // Appends an object and returns its index.
    int add(const QByteArray &object)
    {
        m_objects.append(object);
        return int(m_objects.size()) - 1;
    }

    static QByteArray array(const QList<int> &references)
    {
        QByteArray bytes(1, char(0xA0 | references.size()));
        for (int reference : references)
            bytes += bigEndian(std::uint64_t(reference), 4);
        return bytes;
    }

    static QByteArray bigEndian(std::uint64_t value, int width)
    {
        QByteArray bytes(width, '\0');
        for (int i = width - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        return bytes;
    }

    QByteArray build() const
    {
        QByteArray out("bplist00");
        QList<std::uint64_t> offsets;
        for (const QByteArray &object : m_objects) {
            offsets.append(std::uint64_t(out.size()));
            out += object;
        }
        const std::uint64_t tableOffset = std::uint64_t(out.size());
        for (std::uint64_t offset : offsets)
            out += bigEndian(offset, 4);
        out += QByteArray(6, '\0');
        out += char(4);
        out += char(4);
        out += bigEndian(std::uint64_t(m_objects.size()), 8) + bigEndian(0, 8) + bigEndian(tableOffset, 8);
        return out;
    }

private:
    QList<QByteArray> m_objects;
};

} // namespace HostPlatformTesting
