/*
 * Composes an error's message once, at construction, and rebuilds the error one level further out
 * by prepending a key.
 */
#include "DecodingError.h"

namespace BerthixDomain {

namespace {

QString kindName(DecodingError::Kind kind)
{
    switch (kind) {
    case DecodingError::Kind::keyNotFound:
        return QStringLiteral("key not found");
    case DecodingError::Kind::valueNotFound:
        return QStringLiteral("value not found");
    case DecodingError::Kind::typeMismatch:
        return QStringLiteral("type mismatch");
    case DecodingError::Kind::dataCorrupted:
        return QStringLiteral("data corrupted");
    }
    return {};
}

} // namespace

DecodingError::DecodingError(Kind kind, QStringList codingPath, QString detail)
    : m_kind(kind)
    , m_codingPath(std::move(codingPath))
    , m_detail(std::move(detail))
{
    // A type mismatch with path ["profiles", "Work"] and detail "expected text" reads "type
    // mismatch at profiles.Work: expected text".
    QString message = kindName(m_kind) % QStringLiteral(" at ") % m_codingPath.join(u'.');
    if (!m_detail.isEmpty())
        message += QStringLiteral(": ") % m_detail;
    // Stored as bytes so that `what()` can return a pointer that lives as long as the error.
    m_what = message.toUtf8();
}

DecodingError DecodingError::nestedUnder(const QString &key) const
{
    QStringList path = m_codingPath;
    path.prepend(key);
    // A new error is built, so its message is composed again with the longer path.
    return DecodingError(m_kind, std::move(path), m_detail);
}

} // namespace BerthixDomain
