#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>

namespace BerthixDomain {

// Why a keyed form could not be read. No partial value ever results from a failed decoding.
class DecodingError : public std::exception
{
public:
    enum class Kind {
        keyNotFound, // a required key is missing
        valueNotFound, // a required key holds null
        typeMismatch, // a present value is of the wrong kind
        dataCorrupted, // a value of the right kind that is not acceptable (unknown raw value, unreadable JSON)
    };

    DecodingError(Kind kind, QStringList codingPath, QString detail = {});

    Kind kind() const { return m_kind; }
    // Keys (and list positions) from the outermost container down to the offending value.
    const QStringList &codingPath() const { return m_codingPath; }
    const QString &detail() const { return m_detail; }

    // The same error seen from a container one level further out.
    DecodingError nestedUnder(const QString &key) const;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QStringList m_codingPath;
    QString m_detail;
    QByteArray m_what;
};

} // namespace BerthixDomain
