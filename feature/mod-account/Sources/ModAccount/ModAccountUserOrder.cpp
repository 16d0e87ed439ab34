/*
 * Builds the POST request for the user-order account refresh and decodes its JSON answer into a
 * Response. decode parses the body, then decodeObject reads each field through text and
 * firstPresent, trying the listed key spellings in order. A present value of the wrong type throws
 * the local WrongType, which decode turns into nothing for the whole answer. The nested "config"
 * object is handled more loosely: appUpdateConfiguration returns nothing rather than throwing.
 * successTestFailure then judges a decoded Response by its code alone.
 */
#include "ModAccountUserOrder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace ModAccountUserOrder {

namespace {

// Thrown inside the decoder only: a present value of the wrong type fails the whole answer.
struct WrongType
{
};

// A JSON number that is an integer of the signed 64-bit range: an integer literal, or an integral number.
std::optional<std::int64_t> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // A number that Qt parsed as an integer comes back as LongLong and is taken exactly, without
    // passing through a double.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    // Otherwise the double must be integral and lie in [-2^63, 2^63): 3.0 gives 3, 3.5 gives
    // nothing, and 1e19 gives nothing.
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

// The first present (neither missing nor null) value among the keys.
QJsonValue firstPresent(const QJsonObject &object, const QStringList &keys)
{
    // Keys are tried in order, and a null falls through: {"nickName": null, "nickname": "Ada"}
    // yields "Ada".
    for (const QString &key : keys) {
        const QJsonValue value = object.value(key);
        if (!value.isUndefined() && !value.isNull())
            return value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

std::optional<QString> text(const QJsonObject &object, const QStringList &keys)
{
    const QJsonValue value = firstPresent(object, keys);
    if (value.isUndefined())
        return std::nullopt;
    // Missing gives nothing, but a present non-string, such as a number, aborts the whole decode.
    if (!value.isString())
        throw WrongType();
    return value.toString();
}

LinkedIdentity linkedIdentity(const QJsonValue &value)
{
    if (!value.isObject())
        throw WrongType();
    const QJsonObject object = value.toObject();
    // Each field missing from a linked-account object becomes an empty string; a field present
    // with the wrong type still fails the answer.
    return {text(object, {QStringLiteral("userId"), QStringLiteral("user_id")}).value_or(QString()),
            text(object, {QStringLiteral("accountNo"), QStringLiteral("account_no")}).value_or(QString()),
            text(object, {QStringLiteral("accountChannel"), QStringLiteral("account_channel")}).value_or(QString())};
}

// Compact JSON of any value, a bare string, number or boolean included.
QByteArray encodedValue(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A scalar is wrapped in an array and the brackets are stripped: true encodes as "[true]" and
    // leaves "true".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<std::int64_t> versionCode(const QJsonObject &config, const QString &key)
{
    const QJsonValue value = config.value(key);
    // A JSON number goes through integerValue only, so 3.5 gives nothing and never falls through
    // to the string parsing below.
    if (value.isDouble())
        return integerValue(value);
    if (!value.isString())
        return std::nullopt;
    // A string must be an optionally signed run of digits after trimming: " 42 " gives 42, "4.2"
    // gives nothing, and a value beyond 64 bits fails toLongLong and gives nothing.
    const QString trimmed = value.toString().trimmed();
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool fits = false;
    const qlonglong parsed = trimmed.toLongLong(&fits);
    return fits ? std::optional<std::int64_t>(parsed) : std::nullopt;
}

std::optional<QString> rule(const QJsonObject &config, const QString &key)
{
    // Strings are kept as is, booleans become "true" or "false", and integers become their digits;
    // fractions, objects, arrays, null and missing all give nothing.
    const QJsonValue value = config.value(key);
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (const std::optional<std::int64_t> integer = integerValue(value))
        return QString::number(*integer);
    return std::nullopt;
}

std::optional<ModAccountServerAppUpdateConfiguration> appUpdateConfiguration(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject config = value.toObject();
    std::optional<std::int64_t> version = versionCode(config, QStringLiteral("appVersion"));
    // Unlike firstPresent, the snake-case key is also tried when the camel-case value is present
    // but unusable, for example "appVersion": "x".
    if (!version)
        version = versionCode(config, QStringLiteral("app_version"));
    // A version below 1, such as "0", drops the whole update configuration.
    if (!version || *version < 1)
        return std::nullopt;
    std::optional<QString> required = rule(config, QStringLiteral("appMustUpdate"));
    if (!required)
        required = rule(config, QStringLiteral("app_must_update"));
    // A missing rule becomes an empty string rather than dropping the configuration.
    return ModAccountServerAppUpdateConfiguration{*version, required.value_or(QString())};
}

Response decodeObject(const QJsonObject &object)
{
    Response response;
    const QJsonValue code = object.value(QStringLiteral("code"));
    // An absent or null code keeps the default 200, so an answer without a code passes
    // successTestFailure.
    if (!code.isUndefined() && !code.isNull()) {
        const std::optional<std::int64_t> integer = integerValue(code);
        if (!integer)
            throw WrongType();
        response.code = *integer;
    }
    response.message = text(object, {QStringLiteral("message")});
    response.appID = text(object, {QStringLiteral("appId"), QStringLiteral("app_id")});
    // Unlike the other text fields, the channel collapses to an empty string when absent.
    response.accountChannel =
        text(object, {QStringLiteral("accountChannel"), QStringLiteral("account_channel")}).value_or(QString());
    response.accountNo = text(object, {QStringLiteral("accountNo"), QStringLiteral("account_no")});
    response.appAccountSession =
        text(object, {QStringLiteral("appAccountSession"), QStringLiteral("app_account_session")});
    response.nickName =
        text(object, {QStringLiteral("nickName"), QStringLiteral("nickname"), QStringLiteral("nick_name")});
    response.headimgURL =
        text(object, {QStringLiteral("headimgUrl"), QStringLiteral("headImgUrl"), QStringLiteral("headimg_url")});
    const QJsonValue linked =
        firstPresent(object, {QStringLiteral("linkedAccounts"), QStringLiteral("linked_accounts")});
    if (!linked.isUndefined()) {
        // The list must be an array, and any element that is not an object fails the whole answer.
        if (!linked.isArray())
            throw WrongType();
        for (const QJsonValue &element : linked.toArray())
            response.linkedAccounts.append(linkedIdentity(element));
    }
    const QJsonValue payload =
        firstPresent(object, {QStringLiteral("featureConfig"), QStringLiteral("feature_config")});
    // Any JSON type is accepted here and kept as compact text.
    if (!payload.isUndefined())
        response.featureConfigData = encodedValue(payload);
    // An unusable config never fails the answer; it only leaves the field empty.
    response.appUpdateConfiguration = appUpdateConfiguration(object.value(QStringLiteral("config")));
    return response;
}

} // namespace

QZCMSRequest request(const std::optional<ModAccountSession> &session)
{
    QZCMSRequest::FieldBody body;
    // Without a session the body still carries "userId", as an empty string, and carries no
    // channel.
    body.insert(QStringLiteral("userId"), session ? session->accountNo : QString());
    if (session && !session->channel.isEmpty())
        body.insert(QStringLiteral("channel"), session->channel);
    QZCMSRequest request;
    request.method = QZHTTPMethod::post;
    request.path = QStringLiteral("/v1/app-login/user_order");
    request.body = std::move(body);
    request.label = QStringLiteral("corvane.account.user_order");
    request.timeoutSeconds = 30;
    return request;
}

std::optional<Response> decode(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A valid JSON array or scalar at the top level is also rejected.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    try {
        return decodeObject(document.object());
    } catch (const WrongType &) {
        return std::nullopt;
    }
}

std::optional<ModAccountClientError> successTestFailure(const Response &response)
{
    // Only exactly 200 counts as success. Code 401 with no message gives "Account request failed
    // (401)", while a present but empty message is used as it stands.
    if (response.code == 200)
        return std::nullopt;
    return ModAccountClientError::requestFailed(response.message.value_or(
        QStringLiteral("Account request failed (") + QString::number(response.code) + QLatin1Char(')')));
}

} // namespace ModAccountUserOrder
