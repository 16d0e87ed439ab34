#pragma once

#include <HostPlatform/PropertyList.h>
#include <HostPlatform/PropertyListError.h>
#include <HostPlatform/PropertyListLimits.h>

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace HostPlatform {

enum class PropertyListFormat { Binary, Xml };

// Reads and writes property lists in Apple's binary ("bplist00") and XML forms. Everything that fails throws
// PropertyListError; nothing that comes from outside can crash the decoder.
class PropertyListCodec
{
public:
    // Decodes a binary or XML property list, whichever the bytes hold. Any other form (OpenStep text, JSON) is
    // Malformed. Dates keep their microseconds from the binary form; the XML form holds whole seconds.
    static PropertyList decode(const QByteArray &bytes, const PropertyListLimits &limits = {});
    // The named entries of a dictionary at the top, for a reader that needs a few keys of a large list: the whole
    // input is checked as decode() checks it, but the values of other keys are never converted. Malformed when the
    // top is not a dictionary; a key that is absent is left out.
    static PropertyListDictionary decodeEntries(const QByteArray &bytes, const QStringList &keys,
                                                const PropertyListLimits &limits = {});
    // The text values of the named entries (UTF-8 names) of a dictionary at the top, in the order of `keys`: none
    // where a key is absent or its value is not text. Accepts and fails exactly as decodeEntries(): the named values
    // that are not text are converted all the same, to be checked.
    static std::vector<std::optional<QString>> decodeTexts(const QByteArray &bytes, std::span<const char *const> keys,
                                                           const PropertyListLimits &limits = {});

    // Throws UnsupportedValue for text holding U+0000 (either form), text holding a character XML 1.0 cannot carry
    // (XML form), a date more than about 68 years from 2001 (the range the XML encoder can represent), and TooDeep
    // for a value nested deeper than the limits, so that whatever is written can be read back.
    // Both forms are byte-for-byte stable for equal values with their keys in the same order. The binary form is
    // this system's own writer, which copies each data item once: large lists are written at about copying speed.
    static QByteArray encode(const PropertyList &value, PropertyListFormat format,
                             const PropertyListLimits &limits = {});
};

} // namespace HostPlatform
