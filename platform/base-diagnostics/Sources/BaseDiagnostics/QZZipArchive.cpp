/*
 * Builds a zip archive in memory with libzip. Entry names are checked first, then a growable
 * buffer source backs the archive, each entry is added straight from its QByteArray, and after
 * closing the archive the buffer is measured and copied out. Every failure is raised as
 * QZZipArchiveError.
 */
#include "QZZipArchive.h"

#include <zip.h>

#include <memory>

namespace {

[[noreturn]] void fail(const char *what)
{
    throw QZZipArchiveError(QZZipArchiveError::Kind::failed, what);
}

// For example, logs/a.txt passes, while /a, a\b, ../a, logs//a and logs/ are refused, the last two
// for their empty part.
bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QString());
}

struct SourceRelease
{
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};

} // namespace

QByteArray zipArchive(const QList<QZZipEntry> &entries, qsizetype maximumSize)
{
    for (const QZZipEntry &entry : entries) {
        if (!isSafeName(entry.name))
            throw QZZipArchiveError(QZZipArchiveError::Kind::invalidEntryName, "a zip entry name is not a safe path");
    }
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable buffer; the error record serves only this call and is released at once.
    std::unique_ptr<zip_source_t, SourceRelease> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!buffer)
        fail("no zip buffer");
    // The archive releases its source when it closes; the buffer is kept for reading the result back.
    zip_source_keep(buffer.get());
    zip_t *archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr);
    if (!archive) {
        // The archive did not take the buffer, so the extra reference from zip_source_keep is
        // dropped here, and the unique_ptr drops the other.
        zip_source_free(buffer.get());
        fail("the zip archive cannot be opened");
    }
    for (const QZZipEntry &entry : entries) {
        // The entries' bytes stay alive until zip_close() has read them.
        zip_source_t *data = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        // When zip_file_add fails, the source still belongs to the caller and is freed here before
        // the archive is discarded unwritten.
        if (!data || zip_file_add(archive, entry.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(data);
            zip_discard(archive);
            fail("a zip entry cannot be added");
        }
    }
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        fail("the zip archive cannot be written");
    }

    zip_stat_t stat;
    if (zip_source_stat(buffer.get(), &stat) < 0 || zip_source_open(buffer.get()) < 0)
        fail("the zip archive cannot be read back");
    // The limit is checked on the finished archive, so an oversize archive is built in full and
    // refused before any bytes are copied out.
    if (zip_int64_t(stat.size) > maximumSize) {
        zip_source_close(buffer.get());
        throw QZZipArchiveError(QZZipArchiveError::Kind::tooLarge, "the zip archive is larger than allowed");
    }
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), stat.size);
    zip_source_close(buffer.get());
    if (read != zip_int64_t(stat.size))
        fail("the zip archive cannot be read back");
    return bytes;
}
