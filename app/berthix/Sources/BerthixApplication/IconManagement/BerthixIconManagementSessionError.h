#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <exception>

// The icon management journal on disk belongs to another Dock management session, so it may not be bound.
class BerthixIconManagementSessionError final : public std::exception
{
public:
    enum class Case {
        conflictingSession,
    };

    explicit BerthixIconManagementSessionError(Case errorCase)
        : m_case(errorCase)
    {
    }

    Case errorCase() const { return m_case; }
    const char *what() const noexcept override;

    // Spelled out: std::exception has no comparison, so a defaulted one would be deleted.
    bool operator==(const BerthixIconManagementSessionError &other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

inline size_t qHash(const BerthixIconManagementSessionError &error, size_t seed = 0)
{
    return qHash(static_cast<int>(error.errorCase()), seed);
}

// Why the icon management journal file could not be read, written or removed. Only the file's own troubles: a
// journal of another session is BerthixIconManagementSessionError.
class BerthixIconManagementJournalError final : public std::exception
{
public:
    enum class Kind {
        // The folder or the file could not be created, read, written or removed; `path` names it.
        fileOperationFailed,
        // The file could not be decoded; its bytes were moved aside to `path`, so the next start is not blocked.
        undecodableJournal,
    };

    BerthixIconManagementJournalError(Kind kind, QString path, QString detail);

    Kind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_path;
    QString m_detail;
    QByteArray m_what;
};
