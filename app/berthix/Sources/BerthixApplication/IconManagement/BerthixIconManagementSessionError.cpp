/*
 * Turns the session and journal errors into the text that what() returns. The journal error builds
 * its message once in its constructor, worded by kind and filled in from path and detail.
 */
#include "BerthixIconManagementSessionError.h"

const char *BerthixIconManagementSessionError::what() const noexcept
{
    switch (m_case) {
    case Case::conflictingSession:
        return "the icon management journal belongs to another Dock management session";
    }
    // Reached only for a Case value outside the listed enumerators.
    return "icon management session error";
}

BerthixIconManagementJournalError::BerthixIconManagementJournalError(Kind kind, QString path, QString detail)
    : m_kind(kind)
    , m_path(std::move(path))
    , m_detail(std::move(detail))
{
    const QString summary = m_kind == Kind::undecodableJournal
                                ? QStringLiteral("undecodable icon management journal, moved aside to %1: %2")
                                : QStringLiteral("icon management journal file operation failed at %1: %2");
    m_what = summary.arg(m_path, m_detail).toUtf8();
}
