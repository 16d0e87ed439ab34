#include <BaseDiagnostics/QZZipArchive.h>

#include <zip.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// Every entry of a zip file, read back with libzip.
std::map<std::string, QByteArray> unzipped(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    std::map<std::string, QByteArray> entries;
    if (!archive) {
        zip_source_free(source);
        ADD_FAILURE() << "not a zip file";
        return entries;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(index), 0, &stat);
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        EXPECT_EQ(zip_fread(file, data.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        entries[stat.name] = data;
    }
    zip_close(archive);
    return entries;
}

TEST(ZipArchiveTest, EntriesComeBackAsWritten)
{
    const QByteArray log = QByteArray("2026-12-12 event\n").repeated(1000);
    const QByteArray bytes = zipArchive({{QStringLiteral("logs/app.log"), log},
                                         {QString::fromUtf8("état.json"), "{}"},
                                         {QStringLiteral("empty.txt"), QByteArray()}},
                                        5 * 1024 * 1024);
    EXPECT_LT(bytes.size(), log.size()); // deflated
    const std::map<std::string, QByteArray> expected{
        {"logs/app.log", log}, {"état.json", "{}"}, {"empty.txt", QByteArray()}};
    EXPECT_EQ(unzipped(bytes), expected);
}

TEST(ZipArchiveTest, RefusesArchivesPastTheLimitAndUnsafeNames)
{
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (qsizetype index = 0; index < noise.size(); ++index)
        noise[index] = char((index * 7919 + index / 13) % 251);
    try {
        zipArchive({{QStringLiteral("noise.bin"), noise}}, 1024);
        ADD_FAILURE() << "accepted";
    } catch (const QZZipArchiveError &error) {
        EXPECT_EQ(error.kind(), QZZipArchiveError::Kind::tooLarge);
    }
    for (const char *name : {"", "/etc/passwd", "../outside", "logs/../../x", "a//b", "a\\b"}) {
        try {
            zipArchive({{QString::fromLatin1(name), "x"}}, 1024);
            ADD_FAILURE() << "accepted " << name;
        } catch (const QZZipArchiveError &error) {
            EXPECT_EQ(error.kind(), QZZipArchiveError::Kind::invalidEntryName) << name;
        }
    }
}

} // namespace
