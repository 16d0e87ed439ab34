/*
 * Keeps the icon batch journal as one binary property-list file at the path given at construction.
 * begin, load and clear each hold the instance's mutex for their whole run, so calls on one
 * instance never interleave. Every failure from the codec, the atomic writer or the file manager
 * is rethrown as a BerthixIconBatchTransactionStoreError case.
 */
#include "BerthixIconBatchTransactionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <filesystem>

#include <BerthixDomain/DecodingError.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/SetAsidePath.h>

using Error = BerthixIconBatchTransactionStoreError;

QString BerthixIconBatchTransactionStore::fileName()
{
    return QStringLiteral("icon-batch-transaction.plist");
}

BerthixIconBatchTransactionStore::BerthixIconBatchTransactionStore(QString recordURL,
                                                                   const BerthixSystem::FileManager &fileManager)
    : m_recordURL(std::move(recordURL))
    , m_fileManager(fileManager)
{
}

void BerthixIconBatchTransactionStore::begin(const BerthixIconBatchTransactionRecord &record)
{
    const QMutexLocker locker(&m_lock);
    // The check and the write happen under one lock, so two begin calls on this instance cannot
    // both pass.
    if (HostPlatform::isPathTaken(m_recordURL))
        throw Error::transactionAlreadyActive();

    const QString folder = QFileInfo(m_recordURL).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw Error::fileOperationFailed(folder, QStringLiteral("the folder cannot be created"));

    QByteArray bytes;
    try {
        // Encoding comes before any write, so an encoding failure leaves no file behind.
        bytes =
            HostPlatform::PropertyListCodec::encode(record.toPropertyList(), HostPlatform::PropertyListFormat::Binary);
    } catch (const HostPlatform::PropertyListError &error) {
        throw Error::encodingFailed(error.detail());
    }
    try {
        HostPlatform::writeFileAtomically(m_recordURL, bytes);
    } catch (const HostPlatform::AtomicFileError &error) {
        throw Error::fileOperationFailed(m_recordURL, error.detail());
    }
}

std::optional<BerthixIconBatchTransactionRecord> BerthixIconBatchTransactionStore::load()
{
    const QMutexLocker locker(&m_lock);
    if (!HostPlatform::isPathTaken(m_recordURL))
        return std::nullopt;

    QFile file(m_recordURL);
    if (!file.open(QIODevice::ReadOnly))
        throw Error::fileOperationFailed(m_recordURL, file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll() reports failure only through the device's error state, so it is checked after the
    // read.
    if (file.error() != QFileDevice::NoError)
        throw Error::fileOperationFailed(m_recordURL, file.errorString());
    file.close();

    QString detail;
    try {
        return BerthixIconBatchTransactionRecord::fromPropertyList(HostPlatform::PropertyListCodec::decode(bytes));
    } catch (const HostPlatform::PropertyListError &error) {
        detail = error.detail();
    } catch (const BerthixDomain::DecodingError &error) {
        detail = QString::fromUtf8(error.what());
    }
    // Left in place, an undecodable journal would refuse every later batch; renamed, its bytes stay for a look.
    const QString movedTo = HostPlatform::setAsidePath(m_recordURL, QStringLiteral("undecodable"));
    // When the rename fails the file stays in place and goes on blocking begin, so this is
    // reported as a file failure rather than as undecodableJournal.
    if (!QFile::rename(m_recordURL, movedTo))
        throw Error::fileOperationFailed(m_recordURL,
                                         QStringLiteral("undecodable (%1) and cannot be moved aside").arg(detail));
    throw Error::undecodableJournal(movedTo, detail);
}

void BerthixIconBatchTransactionStore::clear()
{
    const QMutexLocker locker(&m_lock);
    // With no journal this is a no-op, so calling clear twice does not throw.
    if (!HostPlatform::isPathTaken(m_recordURL))
        return;
    try {
        m_fileManager.removeItem(m_recordURL);
    } catch (const std::filesystem::filesystem_error &error) {
        throw Error::fileOperationFailed(m_recordURL, QString::fromLocal8Bit(error.what()));
    }
}
