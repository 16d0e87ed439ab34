#include <HostPlatform/PropertyListCodec.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using HostPlatform::PropertyList;
using HostPlatform::PropertyListCodec;
using HostPlatform::PropertyListDictionary;
using HostPlatform::PropertyListError;
using HostPlatform::PropertyListFormat;

namespace {

// Structural equality in which a real equals a real of the same bits, so that NaN read back counts as kept.
bool same(const PropertyList &a, const PropertyList &b)
{
    if (a.type() != b.type())
        return false;
    if (const auto real = a.asReal()) {
        const double mine = *real;
        const double theirs = *b.asReal();
        return std::memcmp(&mine, &theirs, sizeof(double)) == 0;
    }
    if (const PropertyList::Array *array = a.asArray()) {
        const PropertyList::Array &other = *b.asArray();
        if (array->size() != other.size())
            return false;
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (!same((*array)[i], other[i]))
                return false;
        }
        return true;
    }
    if (const PropertyListDictionary *dictionary = a.asDictionary()) {
        const PropertyListDictionary &other = *b.asDictionary();
        if (dictionary->keys() != other.keys())
            return false;
        for (const auto &entry : dictionary->entries()) {
            if (!same(entry.value, *other.value(entry.key)))
                return false;
        }
        return true;
    }
    return a == b;
}

} // namespace

// Whatever the decoders accept must be written back and read back as the same value; whatever they refuse must be
// refused with a PropertyListError. Any other exception, a crash or a sanitizer report is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    PropertyList value;
    try {
        value = PropertyListCodec::decode(input);
    } catch (const PropertyListError &) {
        return 0;
    }
    try {
        PropertyListCodec::encode(value, PropertyListFormat::Xml);
        const PropertyList back =
            PropertyListCodec::decode(PropertyListCodec::encode(value, PropertyListFormat::Binary));
        if (!same(value, back))
            std::abort();
    } catch (const PropertyListError &) {
        // A decoded value the writer cannot represent (a far date, a control character in XML) is refused, not lost.
    }
    return 0;
}
