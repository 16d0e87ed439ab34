#pragma once

#include <QString>

#include <stdexcept>

namespace HostPlatform {

class PreferenceDomainError : public std::runtime_error
{
public:
    enum class Kind {
        Damaged, // the file is there but is not a property list with a dictionary at the top; it is left alone
        Unreadable, // the file could not be read
        TooLarge, // the file holds more than a preference domain may; it is left alone
        WriteFailed,
        LockFailed,
    };

    PreferenceDomainError(Kind kind, const QString &domain, const QString &detail);

    Kind kind() const { return m_kind; }
    QString domain() const { return m_domain; }
    QString detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_domain;
    QString m_detail;
};

} // namespace HostPlatform
