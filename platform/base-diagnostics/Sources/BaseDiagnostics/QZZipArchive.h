#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// Why a zip archive could not be made.
class QZZipArchiveError final : public std::runtime_error
{
public:
    enum class Kind { tooLarge, invalidEntryName, failed };

    QZZipArchiveError(Kind kind, const char *what)
        : std::runtime_error(what)
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

struct QZZipEntry
{
    QString name; // a relative path inside the archive, "/" between folders
    QByteArray data;
};

// The zip file (deflated entries, UTF-8 names) of the entries, in memory. Throws QZZipArchiveError: tooLarge past
// `maximumSize` bytes, invalidEntryName for an empty, absolute or escaping name, failed when libzip fails.
QByteArray zipArchive(const QList<QZZipEntry> &entries, qsizetype maximumSize);
