#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The backend's feedback records. Threads and messages are decoded leniently (snake_case keys first, then
// camelCase, defaults for what is missing); pages and creation answers strictly. Every decoder throws
// ModFeedbackDecodingError and never yields a partial record; every encoder writes snake_case keys.

// One message of a thread's conversation.
struct ModFeedbackMessage
{
    std::optional<std::int64_t> id;
    QString senderType;
    QString content;
    QString createTime; // as the backend sends it

    // "ADMIN" in any letter case; every other sender is the user.
    bool isAdmin() const;

    static ModFeedbackMessage fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const ModFeedbackMessage &) const = default;
};

// One feedback thread.
struct ModFeedbackDetail
{
    // Status codes; any other value is unknown.
    static constexpr std::int64_t statusPending = 0;
    static constexpr std::int64_t statusReplied = 1;
    static constexpr std::int64_t statusClosed = 2;

    std::int64_t id = 0;
    QString appID;
    QString content;
    std::int64_t status = statusPending;
    QString statusText; // the backend's own wording, kept but never shown
    std::optional<QString> adminReply;
    QString replyTime;
    QString createTime;
    QString updateTime;
    std::optional<std::int64_t> type;
    QString deviceInfo;
    QList<ModFeedbackMessage> messages;

    bool canReply() const { return status != statusClosed; }
    // The text of the status in the current language, chosen by the code alone.
    QString localizedStatusText() const;

    static ModFeedbackDetail fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const ModFeedbackDetail &) const = default;
};

// One page of the user's threads.
struct ModFeedbackPage
{
    std::int64_t total = 0;
    QList<ModFeedbackDetail> items;
    std::int64_t page = 0;
    std::int64_t count = 0;

    static ModFeedbackPage fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const ModFeedbackPage &) const = default;
};

// The backend's answer to the creation of a thread.
struct ModFeedbackCreated
{
    std::int64_t id = 0;
    QString message;

    static ModFeedbackCreated fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const ModFeedbackCreated &) const = default;
};

// One delivery of an update stream: authoritative when the backend has just sent it, not when it was kept from an
// earlier answer.
struct ModFeedbackPageUpdate
{
    ModFeedbackPage page;
    bool isAuthoritative = false;

    bool operator==(const ModFeedbackPageUpdate &) const = default;
};

struct ModFeedbackDetailUpdate
{
    ModFeedbackDetail detail;
    bool isAuthoritative = false;

    bool operator==(const ModFeedbackDetailUpdate &) const = default;
};
