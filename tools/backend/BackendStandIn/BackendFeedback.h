#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QZSQLiteDatabase;

namespace BackendStandIn {

struct BackendFeedbackMessage
{
    std::int64_t id = 0;
    QString senderType; // "USER" or "ADMIN"
    QString content;
    QString createTime;

    bool operator==(const BackendFeedbackMessage &) const = default;
};

// One feedback thread as the stand-in keeps it, with everything its create request sent.
struct BackendFeedbackThread
{
    std::int64_t id = 0;
    QString accountNo;
    QString appID;
    QString content;
    std::optional<std::int64_t> type;
    std::int64_t status = 0; // 0 pending, 1 replied, 2 closed
    QString deviceInfo;
    QString qua;
    QString refer;
    QString diagnosticLogs;
    QString createTime;
    QString updateTime;
    QList<BackendFeedbackMessage> messages;

    // The thread as the feedback interface answers it (snake_case keys).
    QJsonObject toJson() const;

    bool operator==(const BackendFeedbackThread &) const = default;
};

// A diagnostics package as an account uploaded it.
struct BackendDiagnosticPackage
{
    QString uploadID;
    QString accountNo;
    QString fileName;
    QString contentType;
    QByteArray data;

    bool operator==(const BackendDiagnosticPackage &) const = default;
};

// The feedback threads of every account and their conversations, and the diagnostics packages sent with them.
class BackendFeedback
{
public:
    explicit BackendFeedback(std::shared_ptr<QZSQLiteDatabase> database);

    static void createTables(QZSQLiteDatabase &database);

    // Stores a new pending thread whose first message is its content; answers its id.
    std::int64_t create(const BackendFeedbackThread &thread);
    // The account's threads, newest first, of the type when one is given.
    QList<BackendFeedbackThread> threads(const QString &accountNo, std::optional<std::int64_t> type = {}) const;
    // The thread when it belongs to the account.
    std::optional<BackendFeedbackThread> thread(const QString &accountNo, std::int64_t id) const;
    // Adds a message to the account's thread; a reply of "ADMIN" marks it replied. False when there is no such thread.
    bool addMessage(const QString &accountNo, std::int64_t id, const QString &senderType, const QString &content);

    // Keeps the package under a new upload id, which it answers.
    QString storePackage(const BackendDiagnosticPackage &package);
    std::optional<BackendDiagnosticPackage> package(const QString &uploadID) const;

private:
    std::shared_ptr<QZSQLiteDatabase> m_database;
};

} // namespace BackendStandIn
