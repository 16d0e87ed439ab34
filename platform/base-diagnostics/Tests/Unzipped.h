/*
 * Reads a zip back with libzip into a map from entry name to contents, so tests can compare
 * archives by value. A buffer that libzip cannot open as a consistent archive records a gtest
 * failure and yields an empty map.
 */
#pragma once

#include <QByteArray>

#include <zip.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace DiagnosticsTesting {

// Every entry of a zip file, read back with libzip.
inline std::map<std::string, QByteArray> unzipped(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The final 0 tells libzip not to free the buffer, so `bytes` must outlive the archive.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // ZIP_CHECKCONS makes libzip check the archive's consistency, so malformed output fails here
    // and not during reading.
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    std::map<std::string, QByteArray> entries;
    if (!archive) {
        // The open failed, so the source is still owned here and must be freed by hand.
        zip_source_free(source);
        ADD_FAILURE() << "not a zip file";
        return entries;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(index), 0, &stat);
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        // A short read fails the test, but the entry is still stored with whatever was read.
        EXPECT_EQ(zip_fread(file, data.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        // Two entries with the same name keep only the later one's data.
        entries[stat.name] = data;
    }
    zip_close(archive);
    return entries;
}

} // namespace DiagnosticsTesting
