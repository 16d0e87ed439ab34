#pragma once

#include <QString>

#include <stdexcept>

namespace HostPlatform {

// Why a property list could not be read or written.
class PropertyListError : public std::runtime_error
{
public:
    enum class Kind {
        Malformed, // not a binary or XML property list, or a damaged one
        TooDeep, // containers nested deeper than the codec accepts
        TooLarge, // more input or more values than the codec accepts
        UnsupportedValue, // a value this system cannot hold or write (keyed-archive UIDs, an integer above the
                          // signed 64-bit range, text that is not UTF-8, a date the writer cannot represent)
    };

    PropertyListError(Kind kind, const QString &detail);

    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};

} // namespace HostPlatform
