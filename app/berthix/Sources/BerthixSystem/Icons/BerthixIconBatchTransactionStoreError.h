#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <variant>

// Why the icon batch journal could not be begun, read or cleared.
class BerthixIconBatchTransactionStoreError : public std::exception
{
public:
    // A journal already exists, so a new batch may not begin.
    struct TransactionAlreadyActive
    {
        bool operator==(const TransactionAlreadyActive &) const = default;
    };
    // The journal's folder or file could not be created, read, written or removed.
    struct FileOperationFailed
    {
        QString path;
        QString detail;
        bool operator==(const FileOperationFailed &) const = default;
    };
    // The record could not be encoded as a property list.
    struct EncodingFailed
    {
        QString detail;
        bool operator==(const EncodingFailed &) const = default;
    };
    // The journal on disk could not be decoded; its bytes were moved aside to `movedTo`, so later batches can begin.
    struct UndecodableJournal
    {
        QString movedTo;
        QString detail;
        bool operator==(const UndecodableJournal &) const = default;
    };
    using Case = std::variant<TransactionAlreadyActive, FileOperationFailed, EncodingFailed, UndecodableJournal>;

    static BerthixIconBatchTransactionStoreError transactionAlreadyActive();
    static BerthixIconBatchTransactionStoreError fileOperationFailed(QString path, QString detail);
    static BerthixIconBatchTransactionStoreError encodingFailed(QString detail);
    static BerthixIconBatchTransactionStoreError undecodableJournal(QString movedTo, QString detail);

    const Case &errorCase() const { return m_case; }
    template<typename T>
    bool is() const
    {
        return std::holds_alternative<T>(m_case);
    }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    explicit BerthixIconBatchTransactionStoreError(Case errorCase);

    Case m_case;
    QByteArray m_what;
};
