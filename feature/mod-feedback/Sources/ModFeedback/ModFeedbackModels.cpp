/*
 * Decodes the feedback backend's JSON into its record types and encodes them back. Each record's
 * fromJson reads its fields through the ModFeedbackJSON helpers: a snake_case key, with a
 * camelCase second key where one is given. Each toJson writes snake_case keys only. Nested lists
 * go through the records and array templates below, so a thread's messages and a page's threads
 * are decoded and encoded by their own record's fromJson and toJson. localizedStatusText turns a
 * thread's numeric status into text in the current language.
 */
#include "ModFeedbackModels.h"

#include <QJsonArray>

#include <ModFeedback/ModFeedbackJSON.h>
#include <ModFeedback/ModFeedbackL10n.h>

using namespace ModFeedbackJSON;

namespace {

// Every key name used here is plain ASCII, so reading it as Latin-1 loses nothing.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// A list is required to be an array when present; a bad element fails the whole list.
template<typename Record>
QList<Record> records(const QJsonObject &object, const QString &listKey, bool required)
{
    // An absent key gives Undefined and an explicit JSON null is treated the same, so "messages":
    // null is an empty thread history, while a page whose "items" is null fails.
    const QJsonValue value = object.value(listKey);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            throw ModFeedbackDecodingError(QStringLiteral("\"%1\" is missing").arg(listKey));
        return {};
    }
    // A string, number or object in place of the list fails rather than reading as empty.
    if (!value.isArray())
        throw ModFeedbackDecodingError(QStringLiteral("\"%1\" is not a list").arg(listKey));
    QList<Record> list;
    // Elements are decoded in order, and the first bad one throws, so nothing decoded before it is
    // returned. For example, [{…}, 3] fails on the 3 even when the first element is valid.
    for (const QJsonValue element : value.toArray()) {
        if (!element.isObject())
            throw ModFeedbackDecodingError(QStringLiteral("an element of \"%1\" is not an object").arg(listKey));
        // Record::fromJson can throw for a malformed element, which ends the whole list the same
        // way.
        list.append(Record::fromJson(element.toObject()));
    }
    return list;
}

// An empty list gives an empty array rather than no key, so an encoded thread always carries
// "messages".
template<typename Record>
QJsonArray array(const QList<Record> &list)
{
    QJsonArray result;
    for (const Record &record : list)
        result.append(record.toJson());
    return result;
}

} // namespace

// The whole string is compared regardless of case: "admin" and "Admin" match, while
// "ADMINISTRATOR" or " ADMIN" do not.
bool ModFeedbackMessage::isAdmin() const
{
    return senderType.compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0;
}

// Only the id may be missing. The sender type, content and creation time are required, and content
// is looked up under its one key only.
ModFeedbackMessage ModFeedbackMessage::fromJson(const QJsonObject &object)
{
    ModFeedbackMessage message;
    message.id = optionalInteger(object, key("id"));
    message.senderType = requiredText(object, key("sender_type"), key("senderType"));
    message.content = requiredText(object, key("content"));
    message.createTime = requiredText(object, key("create_time"), key("createTime"));
    return message;
}

// The id is written only when present, so a message decoded without one is encoded without one as
// well.
QJsonObject ModFeedbackMessage::toJson() const
{
    QJsonObject object;
    if (id)
        object.insert(key("id"), qint64(*id));
    object.insert(key("sender_type"), senderType);
    object.insert(key("content"), content);
    object.insert(key("create_time"), createTime);
    return object;
}

// Only the numeric code chooses the text; the backend's statusText plays no part. For example,
// status 7 falls to the default branch and reads as unknown.
QString ModFeedbackDetail::localizedStatusText() const
{
    using Key = ModFeedbackL10n::Key;
    switch (status) {
    case statusClosed:
        return ModFeedbackL10n::resolve(Key::statusClosed);
    case statusReplied:
        return ModFeedbackL10n::resolve(Key::statusReplied);
    case statusPending:
        return ModFeedbackL10n::resolve(Key::statusPending);
    default:
        return ModFeedbackL10n::resolve(Key::statusUnknown);
    }
}

// Only the id is required. Missing text fields become empty strings and a missing status becomes
// pending, so such a thread can still be replied to. adminReply and type stay optional, which
// keeps "absent" apart from "empty".
ModFeedbackDetail ModFeedbackDetail::fromJson(const QJsonObject &object)
{
    ModFeedbackDetail detail;
    detail.id = requiredInteger(object, key("id"));
    detail.appID = optionalText(object, key("app_id"), key("appId")).value_or(QString());
    detail.content = optionalText(object, key("content")).value_or(QString());
    detail.status = optionalInteger(object, key("status")).value_or(statusPending);
    detail.statusText = optionalText(object, key("status_text"), key("statusText")).value_or(QString());
    detail.adminReply = optionalText(object, key("admin_reply"), key("adminReply"));
    detail.replyTime = optionalText(object, key("reply_time"), key("replyTime")).value_or(QString());
    detail.createTime = optionalText(object, key("create_time"), key("createTime")).value_or(QString());
    detail.updateTime = optionalText(object, key("update_time"), key("updateTime")).value_or(QString());
    detail.type = optionalInteger(object, key("type"));
    detail.deviceInfo = optionalText(object, key("device_info"), key("deviceInfo")).value_or(QString());
    detail.messages = records<ModFeedbackMessage>(object, key("messages"), false);
    return detail;
}

// Plain text fields are always written, empty ones as "". The optional adminReply and type are
// written only when they hold a value.
QJsonObject ModFeedbackDetail::toJson() const
{
    QJsonObject object;
    object.insert(key("id"), qint64(id));
    object.insert(key("app_id"), appID);
    object.insert(key("content"), content);
    object.insert(key("status"), qint64(status));
    object.insert(key("status_text"), statusText);
    if (adminReply)
        object.insert(key("admin_reply"), *adminReply);
    object.insert(key("reply_time"), replyTime);
    object.insert(key("create_time"), createTime);
    object.insert(key("update_time"), updateTime);
    if (type)
        object.insert(key("type"), qint64(*type));
    object.insert(key("device_info"), deviceInfo);
    object.insert(key("messages"), array(messages));
    return object;
}

// A page is strict: all four numbers and the items list must be present, and any one of its
// threads failing to decode fails the page.
ModFeedbackPage ModFeedbackPage::fromJson(const QJsonObject &object)
{
    ModFeedbackPage page;
    page.total = requiredInteger(object, key("total"));
    page.items = records<ModFeedbackDetail>(object, key("items"), true);
    page.page = requiredInteger(object, key("page"));
    page.count = requiredInteger(object, key("count"));
    return page;
}

QJsonObject ModFeedbackPage::toJson() const
{
    return QJsonObject{{key("total"), qint64(total)},
                       {key("items"), array(items)},
                       {key("page"), qint64(page)},
                       {key("count"), qint64(count)}};
}

// The values are listed in the struct's declaration order, id first and then message, and both are
// required.
ModFeedbackCreated ModFeedbackCreated::fromJson(const QJsonObject &object)
{
    return {requiredInteger(object, key("id")), requiredText(object, key("message"))};
}

QJsonObject ModFeedbackCreated::toJson() const
{
    return QJsonObject{{key("id"), qint64(id)}, {key("message"), message}};
}
