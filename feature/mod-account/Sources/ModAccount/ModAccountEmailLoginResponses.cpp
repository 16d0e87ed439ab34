/*
 * Decodes the JSON bodies of the e-mail login's answers into the header's plain structs. Each
 * public function parses the body once through Fields, which rejects any body that is not a JSON
 * object. It then reads each member through value(), whose camel-then-snake fallback treats null
 * like absence. The typed readers integer() and text() throw the backend decoding error on a
 * present value of the wrong kind. Absent optional fields take the defaults written at each call.
 */
#include "ModAccountEmailLoginResponses.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <BaseNetwork/QZCMSBackendError.h>

#include <cmath>

namespace ModAccountEmailLoginResponses {

namespace {

// The fields of one answer object.
class Fields
{
public:
    explicit Fields(const QByteArray &body)
    {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        // An array, a bare scalar or unparseable text all give a non-object document, so the whole
        // answer fails.
        if (!document.isObject())
            throw QZCMSBackendError::decoding();
        m_object = document.object();
    }

    // The camel-case key's value, else the snake-case key's; undefined when both are absent or null.
    QJsonValue value(const QString &camel, const QString &snake = QString()) const
    {
        const QJsonValue first = m_object.value(camel);
        if (!first.isUndefined() && !first.isNull())
            return first;
        if (snake.isEmpty())
            return QJsonValue(QJsonValue::Undefined);
        const QJsonValue second = m_object.value(snake);
        return second.isNull() ? QJsonValue(QJsonValue::Undefined) : second;
    }

    std::optional<std::int64_t> integer(const QString &camel, const QString &snake = QString()) const
    {
        const QJsonValue found = value(camel, snake);
        if (found.isUndefined())
            return std::nullopt;
        const double number = found.toDouble();
        // A JSON number arrives as a double: 42.0 passes, 42.5 fails the truncation test, and a
        // magnitude of 9.2e18 or more fails before the cast can leave the int64 range; the string
        // "42" fails isDouble.
        if (!found.isDouble() || std::trunc(number) != number || std::fabs(number) >= 9.2e18)
            throw QZCMSBackendError::decoding();
        return static_cast<std::int64_t>(number);
    }

    std::optional<QString> text(const QString &camel, const QString &snake = QString()) const
    {
        const QJsonValue found = value(camel, snake);
        if (found.isUndefined())
            return std::nullopt;
        if (!found.isString())
            throw QZCMSBackendError::decoding();
        return found.toString();
    }

private:
    QJsonObject m_object;
};

const QString codeKey = QStringLiteral("code");
const QString messageKey = QStringLiteral("message");

} // namespace

AccountStatus accountStatus(const QByteArray &body)
{
    const Fields fields(body);
    // A missing code reads as 200, and nextAction stays empty when neither key holds text.
    AccountStatus status{fields.integer(codeKey).value_or(200), fields.text(messageKey), std::nullopt};
    if (const std::optional<QString> next = fields.text(QStringLiteral("nextAction"), QStringLiteral("next_action"))) {
        // The match is exact and case-sensitive: "password_login" or any unknown action fails the
        // whole answer rather than leaving nextAction empty.
        if (*next == QStringLiteral("PASSWORD_LOGIN"))
            status.nextAction = NextAction::passwordLogin;
        else if (*next == QStringLiteral("REGISTER"))
            status.nextAction = NextAction::registerAccount;
        else
            throw QZCMSBackendError::decoding();
    }
    return status;
}

Code code(const QByteArray &body)
{
    const Fields fields(body);
    // Without either timing key, a resend waits 120 seconds and a code expires after 1800.
    return {
        fields.integer(codeKey).value_or(200), fields.text(messageKey),
        fields.integer(QStringLiteral("resendAfterSeconds"), QStringLiteral("resend_after_seconds")).value_or(120),
        fields.integer(QStringLiteral("expiresAfterSeconds"), QStringLiteral("expires_after_seconds")).value_or(1800)};
}

Login login(const QByteArray &body)
{
    const Fields fields(body);
    // A missing account number or session token becomes an empty string rather than a failure, so
    // callers must test emptiness.
    return {
        fields.integer(codeKey).value_or(200), fields.text(messageKey),
        fields.text(QStringLiteral("appId"), QStringLiteral("app_id")),
        fields.text(QStringLiteral("accountNo"), QStringLiteral("account_no")).value_or(QString()),
        fields.text(QStringLiteral("appAccountSession"), QStringLiteral("app_account_session")).value_or(QString())};
}

Deletion deletion(const QByteArray &body)
{
    const Fields fields(body);
    // Unlike the other answers, a deletion has no default code: an absent or null code fails
    // decoding.
    const std::optional<std::int64_t> code = fields.integer(codeKey);
    if (!code)
        throw QZCMSBackendError::decoding();
    return {*code, fields.text(messageKey)};
}

} // namespace ModAccountEmailLoginResponses
