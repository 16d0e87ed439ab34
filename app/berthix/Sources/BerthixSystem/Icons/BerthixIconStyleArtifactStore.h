#pragma once

#include <QString>

#include <memory>
#include <optional>

#include <BerthixSystem/Icons/BerthixIconStyleArtifactDescriptor.h>
#include <BerthixSystem/Icons/BerthixIconStyleArtifactStoreError.h>

class QZSQLiteDatabase;

// Remembers which rendered file of a style cache directory belongs to each style and application, and from which
// sources it was rendered, in "artifacts.sqlite3" inside that directory. Everything in it can be rebuilt, so a file
// that cannot serve is set aside and replaced by an empty index; a lost record only costs a render.
//
// Any thread may look up and record at the same time: the database runs one transaction at a time. Blocking.
class BerthixIconStyleArtifactStore
{
public:
    // "artifacts.sqlite3", directly in the cache directory.
    static QString databaseFileName();

    // Opens the index of the directory, creating it when there is none. A damaged, foreign or other-version file
    // is isolated with its "-wal", "-shm" and "-journal" files and replaced by an empty index. Throws when the
    // file cannot be opened for any other reason (a full disk, an I/O error, a busy file: the file is left alone),
    // when the isolation fails (QZSQLiteDatabaseError) or when the fresh file cannot be opened either (its error):
    // the directory then has no index.
    explicit BerthixIconStyleArtifactStore(const QString &cacheDirectory);
    ~BerthixIconStyleArtifactStore();
    BerthixIconStyleArtifactStore(const BerthixIconStyleArtifactStore &) = delete;
    BerthixIconStyleArtifactStore &operator=(const BerthixIconStyleArtifactStore &) = delete;

    // The standardised cache directory.
    const QString &cacheDirectory() const { return m_cacheDirectory; }

    // The standardised expected path when the file recorded there is current for the descriptor: same renderer,
    // paths and fingerprints (the content fingerprint only when the descriptor has one), and the file still has the
    // recorded, non-zero size. Absent otherwise, also for a path outside the cache directory or a failed read;
    // never throws.
    std::optional<QString> cachedArtifactURL(const BerthixIconStyleArtifactDescriptor &descriptor,
                                             const QString &expectedURL) const;

    // Records the file as the artifact of the descriptor's style and application, replacing any earlier record of
    // that pair. A file outside the cache directory, missing or empty is not recorded and is no error. Throws the
    // database's error when the write fails.
    void record(const QString &artifactURL, const BerthixIconStyleArtifactDescriptor &descriptor);

private:
    // Opens the file and checks that it is an index of this version, or creates the index in an empty file.
    // Throws BerthixIconStyleArtifactStoreError::incompatibleSchema or the database's error.
    static std::unique_ptr<QZSQLiteDatabase> openDatabase(const QString &path);

    QString m_cacheDirectory;
    std::unique_ptr<QZSQLiteDatabase> m_database;
};
