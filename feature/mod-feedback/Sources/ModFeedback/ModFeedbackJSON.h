#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

// Why a backend answer did not decode to a feedback record; the message names the key, never the value.
class ModFeedbackDecodingError final : public std::runtime_error
{
public:
    explicit ModFeedbackDecodingError(const QString &reason)
        : std::runtime_error(reason.toStdString())
    {
    }
};

// Strict readers of the backend's JSON: no conversion between numbers and texts, integers only from integral
// numbers in the signed 64-bit range. Absent and null read as nothing; any other kind of value throws.
namespace ModFeedbackJSON {

// Larger answers are refused before they are parsed.
inline constexpr qsizetype maximumBodySize = 4 * 1024 * 1024;

// The JSON object of an answer's body.
QJsonObject parseObject(const QByteArray &body);

std::optional<QString> optionalText(const QJsonObject &object, const QString &key);
std::optional<std::int64_t> optionalInteger(const QJsonObject &object, const QString &key);
QString requiredText(const QJsonObject &object, const QString &key);
std::int64_t requiredInteger(const QJsonObject &object, const QString &key);

// The first of the two keys that holds a value, else the second (absent and null give way).
std::optional<QString> optionalText(const QJsonObject &object, const QString &key, const QString &fallbackKey);
QString requiredText(const QJsonObject &object, const QString &key, const QString &fallbackKey);

} // namespace ModFeedbackJSON
