/*
 * Keeps feedback threads, their messages and uploaded diagnostics packages in three tables of a
 * shared SQLite database. create inserts a pending thread together with its first USER message in
 * one write. addMessage updates the thread's time and status, then appends a message. threads and
 * thread read rows through threadsOf, which attaches each thread's messages. Thread reads and
 * updates are filtered by account number, while packages are looked up by upload id alone;
 * createTables must run before any other call.
 */
#include "BackendFeedback.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

#include <BaseDatabase/QZSQLiteDatabase.h>
#include <SQLiteCpp/Statement.h>

#include <BackendStandIn/BackendColumns.h>

namespace BackendStandIn {

namespace {

// The column order fixes the indices threadsOf reads, from 0 (id) to 11 (update_time), so a change
// here must be matched there.
constexpr char threadColumns[] = "id, account_no, app_id, content, type, status, device_info, qua, refer, "
                                 "diagnostic_logs, create_time, update_time";

QString now()
{
    // UTC time, to the second, in a fixed-width form whose text order matches time order.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QList<BackendFeedbackMessage> messagesOf(SQLite::Database &connection, std::int64_t threadID)
{
    // ORDER BY id returns messages in insertion order, because the ids autoincrement.
    SQLite::Statement query(connection, "SELECT id, sender_type, content, create_time FROM feedback_messages "
                                        "WHERE thread_id = ? ORDER BY id");
    query.bind(1, static_cast<std::int64_t>(threadID));
    QList<BackendFeedbackMessage> messages;
    while (query.executeStep())
        messages.append(
            {query.getColumn(0).getInt64(), columnText(query, 1), columnText(query, 2), columnText(query, 3)});
    return messages;
}

// Reads the rows of a query over threadColumns, each with its messages.
QList<BackendFeedbackThread> threadsOf(SQLite::Database &connection, SQLite::Statement &query)
{
    QList<BackendFeedbackThread> threads;
    while (query.executeStep()) {
        BackendFeedbackThread thread;
        thread.id = query.getColumn(0).getInt64();
        thread.accountNo = columnText(query, 1);
        thread.appID = columnText(query, 2);
        thread.content = columnText(query, 3);
        // type is the only nullable column; a NULL leaves the optional unset instead of reading as
        // 0.
        if (!query.getColumn(4).isNull())
            thread.type = query.getColumn(4).getInt64();
        thread.status = query.getColumn(5).getInt64();
        thread.deviceInfo = columnText(query, 6);
        thread.qua = columnText(query, 7);
        thread.refer = columnText(query, 8);
        thread.diagnosticLogs = columnText(query, 9);
        thread.createTime = columnText(query, 10);
        thread.updateTime = columnText(query, 11);
        threads.append(thread);
    }
    // Messages are fetched only after every thread row has been read, at the cost of one extra
    // query per thread.
    for (BackendFeedbackThread &thread : threads)
        thread.messages = messagesOf(connection, thread.id);
    return threads;
}

} // namespace

// The answer omits account_no, qua, refer and diagnostic_logs although they are stored, and drops
// type entirely when it is unset rather than sending null.
QJsonObject BackendFeedbackThread::toJson() const
{
    QJsonArray messageList;
    for (const BackendFeedbackMessage &message : messages)
        messageList.append(QJsonObject{{QStringLiteral("id"), qint64(message.id)},
                                       {QStringLiteral("sender_type"), message.senderType},
                                       {QStringLiteral("content"), message.content},
                                       {QStringLiteral("create_time"), message.createTime}});
    QJsonObject object{{QStringLiteral("id"), qint64(id)},          {QStringLiteral("app_id"), appID},
                       {QStringLiteral("content"), content},        {QStringLiteral("status"), qint64(status)},
                       {QStringLiteral("device_info"), deviceInfo}, {QStringLiteral("create_time"), createTime},
                       {QStringLiteral("update_time"), updateTime}, {QStringLiteral("messages"), messageList}};
    if (type)
        object.insert(QStringLiteral("type"), qint64(*type));
    return object;
}

BackendFeedback::BackendFeedback(std::shared_ptr<QZSQLiteDatabase> database)
    : m_database(std::move(database))
{
}

void BackendFeedback::createTables(QZSQLiteDatabase &database)
{
    database.write(QStringLiteral("create feedback tables"), [](SQLite::Database &connection) {
        // status is written by this code only as 0 (on create) or 1 (on an ADMIN message); type
        // may be NULL.
        connection.exec("CREATE TABLE IF NOT EXISTS feedback_threads (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "account_no TEXT NOT NULL, app_id TEXT NOT NULL, content TEXT NOT NULL, type INTEGER, "
                        "status INTEGER NOT NULL, device_info TEXT NOT NULL, qua TEXT NOT NULL, refer TEXT NOT NULL, "
                        "diagnostic_logs TEXT NOT NULL, create_time TEXT NOT NULL, update_time TEXT NOT NULL)");
        connection.exec("CREATE TABLE IF NOT EXISTS feedback_messages (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "thread_id INTEGER NOT NULL REFERENCES feedback_threads(id), sender_type TEXT NOT NULL, "
                        "content TEXT NOT NULL, create_time TEXT NOT NULL)");
        // diagnostic_packages has no link to threads; it is keyed by the upload id text that
        // storePackage generates.
        connection.exec("CREATE TABLE IF NOT EXISTS diagnostic_packages (upload_id TEXT PRIMARY KEY, "
                        "account_no TEXT NOT NULL, file_name TEXT NOT NULL, content_type TEXT NOT NULL, "
                        "data BLOB NOT NULL, create_time TEXT NOT NULL)");
    });
}

std::int64_t BackendFeedback::create(const BackendFeedbackThread &thread)
{
    // One timestamp serves as create_time, update_time and the first message's time, so all three
    // are equal on a new thread.
    const QString time = now();
    return m_database->write(QStringLiteral("create feedback"), [&](SQLite::Database &connection) {
        SQLite::Statement insert(connection, "INSERT INTO feedback_threads (account_no, app_id, content, type, "
                                             "status, device_info, qua, refer, diagnostic_logs, create_time, "
                                             "update_time) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, thread.accountNo.toStdString());
        insert.bind(2, thread.appID.toStdString());
        insert.bind(3, thread.content.toStdString());
        // When there is no type, parameter 4 stays unbound and SQLite stores NULL, which threadsOf
        // reads back as an unset type.
        if (thread.type)
            insert.bind(4, static_cast<std::int64_t>(*thread.type));
        insert.bind(5, thread.deviceInfo.toStdString());
        insert.bind(6, thread.qua.toStdString());
        insert.bind(7, thread.refer.toStdString());
        insert.bind(8, thread.diagnosticLogs.toStdString());
        insert.bind(9, time.toStdString());
        insert.bind(10, time.toStdString());
        insert.exec();
        // The thread's id must be read here, before the message insert replaces the last insert
        // rowid.
        const std::int64_t id = connection.getLastInsertRowid();
        SQLite::Statement message(connection, "INSERT INTO feedback_messages (thread_id, sender_type, content, "
                                              "create_time) VALUES (?, 'USER', ?, ?)");
        message.bind(1, static_cast<std::int64_t>(id));
        message.bind(2, thread.content.toStdString());
        message.bind(3, time.toStdString());
        message.exec();
        return id;
    });
}

QList<BackendFeedbackThread> BackendFeedback::threads(const QString &accountNo, std::optional<std::int64_t> type) const
{
    return m_database->read(QStringLiteral("list feedback"), [&](SQLite::Database &connection) {
        SQLite::Statement query(connection, std::string("SELECT ") + threadColumns
                                                + " FROM feedback_threads WHERE account_no = ? "
                                                  "AND (? IS NULL OR type = ?) ORDER BY id DESC");
        query.bind(1, accountNo.toStdString());
        if (type) {
            query.bind(2, static_cast<std::int64_t>(*type));
            query.bind(3, static_cast<std::int64_t>(*type));
        }
        return threadsOf(connection, query);
    });
}

std::optional<BackendFeedbackThread> BackendFeedback::thread(const QString &accountNo, std::int64_t id) const
{
    return m_database->read(QStringLiteral("read feedback"), [&](SQLite::Database &connection) {
        SQLite::Statement query(connection, std::string("SELECT ") + threadColumns
                                                + " FROM feedback_threads WHERE account_no = ? AND id = ?");
        query.bind(1, accountNo.toStdString());
        query.bind(2, static_cast<std::int64_t>(id));
        const QList<BackendFeedbackThread> found = threadsOf(connection, query);
        // id is the primary key, so at most one row comes back; another account's thread yields
        // nullopt, just like a missing one.
        return found.isEmpty() ? std::nullopt : std::optional<BackendFeedbackThread>(found.first());
    });
}

bool BackendFeedback::addMessage(const QString &accountNo, std::int64_t id, const QString &senderType,
                                 const QString &content)
{
    const QString time = now();
    return m_database->write(QStringLiteral("add feedback message"), [&](SQLite::Database &connection) {
        // The CASE sets status to 1 for any ADMIN message, even on a closed thread, and otherwise
        // keeps the status. A USER message therefore leaves a replied or closed thread unchanged.
        SQLite::Statement update(connection, "UPDATE feedback_threads SET update_time = ?, status = CASE WHEN ? "
                                             "THEN 1 ELSE status END WHERE account_no = ? AND id = ?");
        update.bind(1, time.toStdString());
        update.bind(2, senderType == QStringLiteral("ADMIN") ? 1 : 0);
        update.bind(3, accountNo.toStdString());
        update.bind(4, static_cast<std::int64_t>(id));
        // Zero updated rows means the account has no thread with this id, and then no message is
        // inserted.
        if (update.exec() == 0)
            return false;
        SQLite::Statement message(connection, "INSERT INTO feedback_messages (thread_id, sender_type, content, "
                                              "create_time) VALUES (?, ?, ?, ?)");
        message.bind(1, static_cast<std::int64_t>(id));
        message.bind(2, senderType.toStdString());
        message.bind(3, content.toStdString());
        message.bind(4, time.toStdString());
        message.exec();
        return true;
    });
}

QString BackendFeedback::storePackage(const BackendDiagnosticPackage &package)
{
    // The upload id is made before the write so it can be returned afterwards; it is a UUID
    // without braces.
    const QString uploadID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString time = now();
    m_database->write(QStringLiteral("store diagnostic package"), [&](SQLite::Database &connection) {
        SQLite::Statement insert(connection, "INSERT INTO diagnostic_packages (upload_id, account_no, file_name, "
                                             "content_type, data, create_time) VALUES (?, ?, ?, ?, ?, ?)");
        insert.bind(1, uploadID.toStdString());
        insert.bind(2, package.accountNo.toStdString());
        insert.bind(3, package.fileName.toStdString());
        insert.bind(4, package.contentType.toStdString());
        // The bytes are bound as a BLOB of the array's exact size, so binary data with zero bytes
        // inside is kept whole.
        insert.bind(5, package.data.constData(), int(package.data.size()));
        insert.bind(6, time.toStdString());
        insert.exec();
    });
    return uploadID;
}

std::optional<BackendDiagnosticPackage> BackendFeedback::package(const QString &uploadID) const
{
    return m_database->read(QStringLiteral("read diagnostic package"), [&](SQLite::Database &connection) {
        SQLite::Statement query(connection, "SELECT account_no, file_name, content_type, data FROM "
                                            "diagnostic_packages WHERE upload_id = ?");
        query.bind(1, uploadID.toStdString());
        // An unknown upload id yields nullopt.
        if (!query.executeStep())
            return std::optional<BackendDiagnosticPackage>();
        // The blob is copied into a QByteArray of getBytes() length while the statement still
        // holds the row.
        const SQLite::Column data = query.getColumn(3);
        return std::optional<BackendDiagnosticPackage>(
            {uploadID, columnText(query, 0), columnText(query, 1), columnText(query, 2),
             QByteArray(static_cast<const char *>(data.getBlob()), data.getBytes())});
    });
}

} // namespace BackendStandIn
