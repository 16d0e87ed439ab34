/*
 * Builds the request descriptions for the backend's feedback endpoints. Creating posts to
 * /v1/feedback and replying posts to /v1/feedback/<id>/replies; both carry a compact JSON body and
 * a label, and both name the feedback cache namespace as invalidated. Listing gets /v1/feedback
 * with page, count and an optional type as query values, and the detail gets /v1/feedback/<id>;
 * each takes a cache policy chosen by the caller from cacheFirst or network. deviceInfo formats
 * the device description that a create sends.
 */
#include "ModFeedbackRequests.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ModFeedback/ModFeedbackClientError.h>

namespace ModFeedbackRequests {

namespace {

const QString feedbackPath = QStringLiteral("/v1/feedback");

// Every request starts from here, so all four share the 30-second timeout.
QZCMSRequest request(QZHTTPMethod method, QString path)
{
    QZCMSRequest request;
    request.method = method;
    request.path = std::move(path);
    request.timeoutSeconds = 30;
    return request;
}

// Naming the cache namespace as invalidated is what ties each submission to the cached lists and
// threads.
QZCMSRequest submission(QString path, const QByteArray &body, const char *label)
{
    QZCMSRequest submit = request(QZHTTPMethod::post, std::move(path));
    submit.body = QZCMSRequest::JSONBody{body};
    submit.label = QString::fromLatin1(label);
    submit.invalidatedNamespaces = {QString::fromLatin1(cacheNamespace)};
    return submit;
}

// For example, id 42 gives "/v1/feedback/42".
QString threadPath(std::int64_t id)
{
    return feedbackPath + QLatin1Char('/') + QString::number(id);
}

} // namespace

// type is left out entirely when it has no value. diagnosticLogs goes in as one string, so the
// JSON text inside it is escaped rather than nested.
QByteArray CreateBody::toJson() const
{
    QJsonObject object{{QStringLiteral("content"), content},
                       {QStringLiteral("device_info"), deviceInfo},
                       {QStringLiteral("qua"), qua},
                       {QStringLiteral("refer"), refer},
                       {QStringLiteral("diagnostic_logs"), diagnosticLogs}};
    if (type)
        object.insert(QStringLiteral("type"), qint64(*type));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QZCMSRequestCachePolicy cacheFirst()
{
    return QZCMSRequestCachePolicy::cacheFirst(QString::fromLatin1(cacheNamespace));
}

QZCMSRequestCachePolicy network()
{
    return QZCMSRequestCachePolicy::network(QString::fromLatin1(cacheNamespace));
}

QZCMSRequest createRequest(const CreateBody &body)
{
    return submission(feedbackPath, body.toJson(), createLabel);
}

QZCMSRequest replyRequest(std::int64_t id, const QString &content)
{
    // The body holds only the reply text, for example {"content":"Thanks"}, posted to
    // /v1/feedback/42/replies for thread 42.
    const QJsonObject body{{QStringLiteral("content"), content}};
    return submission(threadPath(id) + QStringLiteral("/replies"), QJsonDocument(body).toJson(QJsonDocument::Compact),
                      replyLabel);
}

QZCMSRequest listRequest(std::int64_t page, std::int64_t count, std::optional<std::int64_t> type,
                         QZCMSRequestCachePolicy cachePolicy)
{
    // Page 0 is allowed. Page -1, count 0 and count 101 all throw before any request is built.
    if (page < 0 || count < 1 || count > 100)
        throw ModFeedbackClientError(ModFeedbackClientError::Kind::invalidPage);
    QZCMSRequest list = request(QZHTTPMethod::get, feedbackPath);
    // Query values are decimal strings, for example page=0&count=20.
    list.query.insert(QStringLiteral("page"), QString::number(page));
    list.query.insert(QStringLiteral("count"), QString::number(count));
    if (type)
        list.query.insert(QStringLiteral("type"), QString::number(*type));
    list.cachePolicy = std::move(cachePolicy);
    return list;
}

QZCMSRequest detailRequest(std::int64_t id, QZCMSRequestCachePolicy cachePolicy)
{
    QZCMSRequest detail = request(QZHTTPMethod::get, threadPath(id));
    detail.cachePolicy = std::move(cachePolicy);
    return detail;
}

QString deviceInfo(const QString &productName, const std::optional<QString> &shortVersion,
                   const std::optional<QString> &build, const QString &systemVersion)
{
    // For example, ("App", nullopt, "12", "14.1") gives "App 0 (12): 14.1".
    return productName + QLatin1Char(' ') + shortVersion.value_or(QStringLiteral("0")) + QStringLiteral(" (")
           + build.value_or(QStringLiteral("0")) + QStringLiteral("): ") + systemVersion;
}

} // namespace ModFeedbackRequests
