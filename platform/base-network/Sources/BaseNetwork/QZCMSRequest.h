#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

enum class QZHTTPMethod { get, post };

// How a request uses the process's response cache: not at all; its kept answer first, then the network's; or the
// network's only. Both cached forms keep a successful answer under the namespace for the signed-in account.
struct QZCMSRequestCachePolicy
{
    enum class Form { none, cacheFirst, network };
    Form form = Form::none;
    QString cacheNamespace;

    static QZCMSRequestCachePolicy none() { return {}; }
    static QZCMSRequestCachePolicy cacheFirst(QString cacheNamespace) { return {Form::cacheFirst, cacheNamespace}; }
    static QZCMSRequestCachePolicy network(QString cacheNamespace) { return {Form::network, cacheNamespace}; }

    bool operator==(const QZCMSRequestCachePolicy &) const = default;
};

// One request to the backend, before the backend client adds the host, the credentials and the language.
struct QZCMSRequest
{
    // A dictionary of text fields goes on the wire as a JSON object; JSON data goes as given.
    using FieldBody = QMap<QString, QString>;
    struct JSONBody
    {
        QByteArray data;
        bool operator==(const JSONBody &) const = default;
    };
    using Body = std::variant<std::monostate, FieldBody, JSONBody>;

    QZHTTPMethod method = QZHTTPMethod::get;
    QString path;
    QMap<QString, QString> query;
    Body body;
    // Names the request in the diagnostic log; the path stands in when absent.
    std::optional<QString> label;
    double timeoutSeconds = 30;
    QZCMSRequestCachePolicy cachePolicy;
    // Namespaces whose kept answers for the signed-in account are dropped once this request succeeds.
    QStringList invalidatedNamespaces;

    bool operator==(const QZCMSRequest &) const = default;
};
