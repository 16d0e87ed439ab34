#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include <BerthixApplication/IconManagement/BerthixManagedIconRecord.h>
#include <BerthixSystem/Config/BerthixSystemFileManager.h>

// The icon management journal: for each application whose icon the product changed in a Dock management session,
// the icon it had before, so that it can be put back at quit or at the next start after a crash. One binary
// property list, the journal's only state: every change rewrites it whole and atomically, so it survives a crash as
// the last write left it, and every operation answers from it. The store keeps the journal it last wrote or read
// only together with the stamp of the file it came from, and reads the file again whenever another file, or another
// version of it, stands at the path; decoding every original again for each of a hundred changes made a start's
// icon work quadratic in the journal's size.
//
// Callable from any thread. Every operation holds the store's one lock (not recursive) for its whole duration and
// never calls another operation while holding it. Throws BerthixIconManagementSessionError for a journal of another
// session and BerthixIconManagementJournalError for the file's own troubles. A file that cannot be decoded is moved
// aside with its bytes ("<file>.undecodable-<UTC time>") and reported, so that it blocks no later start.
class BerthixIconManagementSessionStore
{
public:
    // Writes a file whole and atomically, throwing HostPlatform::AtomicFileError; a seam beside the file manager so
    // that tests can make a write fail (root, which the tests run as, ignores permission bits).
    using FileWriter = std::function<void(const QString &path, const QByteArray &bytes)>;

    // "icon-management-session.plist", in the configuration directory.
    static QString fileName();

    // Touches no file; bound to no session. Without a writer, the host platform's one atomic writer.
    explicit BerthixIconManagementSessionStore(
        QString recordURL, const BerthixSystem::FileManager &fileManager = BerthixSystem::FileManager::standard(),
        FileWriter writeFile = {});
    ~BerthixIconManagementSessionStore();
    BerthixIconManagementSessionStore(const BerthixIconManagementSessionStore &) = delete;
    BerthixIconManagementSessionStore &operator=(const BerthixIconManagementSessionStore &) = delete;

    const QString &recordURL() const { return m_recordURL; }
    // The session last bound; none before the first successful bind.
    std::optional<QUuid> activeSessionID() const;

    // Refuses with conflictingSession, leaving the file and the bound session as they were, while a journal of
    // another session lies on disk. Writes nothing: the first change creates the file.
    void bind(const QUuid &sessionID);
    // Every record, by bundle identifier in ascending order; empty without a file. The session is not compared.
    QList<BerthixManagedIconRecord> records() const;
    // Records the application's icon before the product's first change; a second call for the same application
    // keeps the first original. Like every change below, it rewrites the file (creating it under the bound session,
    // or a random one while unbound) even when nothing changed.
    void prepare(const BerthixDockApp &app, const BerthixIconPhysicalSnapshot &original);
    // Replaces route, fingerprint and alias path of an existing record together, an absent value replacing a
    // present one; adds nothing for an application without a record.
    void markApplied(const QString &bundleID, BerthixManagedIconMutationRoute route,
                     const std::optional<QString> &fingerprint, const std::optional<QString> &aliasPath);
    // Takes route, fingerprint and alias path off an existing record before a change whose end markApplied()
    // records: a run that ends in between leaves the record unrecorded, and the next start undoes the change.
    void markChanging(const QString &bundleID);
    void remove(const QString &bundleID);
    // Deletes the file without reading it; the bound session stays, so the next change starts a new journal for it.
    void clear();

private:
    struct Journal;
    struct Remembered;

    std::optional<Journal> readJournal() const;
    std::optional<Journal> decodeJournal() const;
    void withJournal(const std::function<void(Journal &)> &change);
    void persist(const Journal &journal) const;

    QString m_recordURL;
    const BerthixSystem::FileManager &m_fileManager;
    FileWriter m_writeFile;
    mutable QMutex m_lock;
    std::optional<QUuid> m_activeSessionID;
    mutable std::unique_ptr<Remembered> m_remembered;
};
