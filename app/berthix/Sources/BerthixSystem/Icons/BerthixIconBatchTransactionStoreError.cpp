/*
 * Builds the journal store's error values: each factory wraps one case in the variant, and the
 * private constructor renders that case into a message once. The message is kept as UTF-8 bytes
 * owned by the error, so the pointer what() returns lives as long as the error.
 */
#include "BerthixIconBatchTransactionStoreError.h"

#include <BerthixDomain/Overloaded.h>

BerthixIconBatchTransactionStoreError BerthixIconBatchTransactionStoreError::transactionAlreadyActive()
{
    return BerthixIconBatchTransactionStoreError(TransactionAlreadyActive{});
}

BerthixIconBatchTransactionStoreError BerthixIconBatchTransactionStoreError::fileOperationFailed(QString path,
                                                                                                 QString detail)
{
    return BerthixIconBatchTransactionStoreError(FileOperationFailed{std::move(path), std::move(detail)});
}

BerthixIconBatchTransactionStoreError BerthixIconBatchTransactionStoreError::encodingFailed(QString detail)
{
    return BerthixIconBatchTransactionStoreError(EncodingFailed{std::move(detail)});
}

BerthixIconBatchTransactionStoreError BerthixIconBatchTransactionStoreError::undecodableJournal(QString movedTo,
                                                                                                QString detail)
{
    return BerthixIconBatchTransactionStoreError(UndecodableJournal{std::move(movedTo), std::move(detail)});
}

BerthixIconBatchTransactionStoreError::BerthixIconBatchTransactionStoreError(Case errorCase)
    : m_case(std::move(errorCase))
{
    // std::visit picks the lambda for the held case; each alternative needs its own lambda here,
    // or this does not compile.
    const QString message = std::visit(
        BerthixDomain::Overloaded{
            [](const TransactionAlreadyActive &) { return QStringLiteral("an icon batch is already in progress"); },
            [](const FileOperationFailed &failure) {
                return QStringLiteral("icon batch journal %1: %2").arg(failure.path, failure.detail);
            },
            [](const EncodingFailed &failure) {
                return QStringLiteral("icon batch journal cannot be encoded: %1").arg(failure.detail);
            },
            [](const UndecodableJournal &failure) {
                // %1 takes the detail and %2 the new path, so a detail "bad header" and a path
                // "/x" give "icon batch journal cannot be decoded (bad header); moved to /x".
                return QStringLiteral("icon batch journal cannot be decoded (%1); moved to %2")
                    .arg(failure.detail, failure.movedTo);
            },
        },
        m_case);
    m_what = message.toUtf8();
}
