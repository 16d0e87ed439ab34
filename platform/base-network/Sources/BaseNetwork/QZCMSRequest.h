#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

enum class QZHTTPMethod { get, post };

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

    bool operator==(const QZCMSRequest &) const = default;
};
