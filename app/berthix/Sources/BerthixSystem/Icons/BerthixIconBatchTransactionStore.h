#pragma once

#include <QMutex>
#include <QString>

#include <optional>

#include <BerthixSystem/Config/BerthixSystemFileManager.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransaction.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransactionStoreError.h>

// Keeps at most one icon batch journal on disk: begun before a batch touches any icon, cleared when it ends, and
// found at the next start when the batch was interrupted. Callable from any thread; one instance serialises its own
// operations, and the application builds one instance per journal file. Throws BerthixIconBatchTransactionStoreError.
class BerthixIconBatchTransactionStore
{
public:
    // "icon-batch-transaction.plist", in the configuration directory.
    static QString fileName();

    // Touches no file.
    explicit BerthixIconBatchTransactionStore(
        QString recordURL, const BerthixSystem::FileManager &fileManager = BerthixSystem::FileManager::standard());

    const QString &recordURL() const { return m_recordURL; }

    // Writes the journal atomically, creating its folder. Refuses with transactionAlreadyActive, writing nothing,
    // while anything stands at the journal's path.
    void begin(const BerthixIconBatchTransactionRecord &record);

    // The journal, or none when there is no file. A file that cannot be decoded is moved aside with its bytes kept
    // (so that it no longer blocks every later batch) and reported as undecodableJournal.
    std::optional<BerthixIconBatchTransactionRecord> load();

    // Removes the journal; nothing to do when there is none.
    void clear();

private:
    QString m_recordURL;
    const BerthixSystem::FileManager &m_fileManager;
    QMutex m_lock;
};
