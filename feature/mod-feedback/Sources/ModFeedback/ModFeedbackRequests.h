#pragma once

#include <BaseNetwork/QZCMSRequest.h>

#include <QString>

#include <cstdint>
#include <optional>

// The feedback interface of the backend: its four requests, their bodies and the device description a create sends.
namespace ModFeedbackRequests {

inline constexpr char createLabel[] = "corvane.feedback.create";
inline constexpr char replyLabel[] = "corvane.feedback.reply";
// Lists and threads keep their answers here; creates and replies drop them.
inline constexpr char cacheNamespace[] = "mod.feedback";

QZCMSRequestCachePolicy cacheFirst();
QZCMSRequestCachePolicy network();

struct CreateBody
{
    QString content;
    std::optional<std::int64_t> type;
    QString deviceInfo;
    QString qua;
    QString refer;
    QString diagnosticLogs; // a JSON text, sent as one string value

    QByteArray toJson() const;
};

QZCMSRequest createRequest(const CreateBody &body);
QZCMSRequest replyRequest(std::int64_t id, const QString &content);
// Throws ModFeedbackClientError invalidPage for a negative page or a count outside 1 to 100.
QZCMSRequest listRequest(std::int64_t page, std::int64_t count, std::optional<std::int64_t> type,
                         QZCMSRequestCachePolicy cachePolicy);
QZCMSRequest detailRequest(std::int64_t id, QZCMSRequestCachePolicy cachePolicy);

// "<product> <short version> (<build>): <system version>", "0" standing in for a version that is not known.
QString deviceInfo(const QString &productName, const std::optional<QString> &shortVersion,
                   const std::optional<QString> &build, const QString &systemVersion);

} // namespace ModFeedbackRequests
