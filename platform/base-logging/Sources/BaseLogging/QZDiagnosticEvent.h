#pragma once

#include <BaseTime/QZDate.h>

#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

enum class QZDiagnosticLevel {
    trace = 0, // interaction traces
    progress = 1, // started, completed, received
    degraded = 2, // a degraded result that still works
    failure = 3,
};

// A field value keeps its kind so that sinks can treat application identifiers apart from fixed codes.
class QZDiagnosticFieldValue
{
public:
    struct Text
    {
        QString value;
        bool operator==(const Text &) const = default;
    };
    struct AppIdentifier
    {
        QString value;
        bool operator==(const AppIdentifier &) const = default;
    };
    using Storage = std::variant<Text, AppIdentifier, std::int64_t, bool>;

    QZDiagnosticFieldValue() = default; // an empty text

    static QZDiagnosticFieldValue text(QString value) { return QZDiagnosticFieldValue(Text{std::move(value)}); }
    static QZDiagnosticFieldValue appIdentifier(QString value)
    {
        return QZDiagnosticFieldValue(AppIdentifier{std::move(value)});
    }
    static QZDiagnosticFieldValue integer(std::int64_t value) { return QZDiagnosticFieldValue(value); }
    static QZDiagnosticFieldValue boolean(bool value) { return QZDiagnosticFieldValue(value); }

    const Storage &storage() const { return m_storage; }
    // The value as plain text, for sinks that write lines.
    QString toText() const;

    bool operator==(const QZDiagnosticFieldValue &) const = default;

private:
    explicit QZDiagnosticFieldValue(Storage storage)
        : m_storage(std::move(storage))
    {
    }
    Storage m_storage;
};

using QZDiagnosticFields = QMap<QString, QZDiagnosticFieldValue>;

struct QZDiagnosticEvent
{
    QZDiagnosticLevel level = QZDiagnosticLevel::progress;
    QString category;
    QString name;
    std::optional<QString> operationID;
    QZDiagnosticFields fields;
    QZDate date = BaseTime::now();

    bool operator==(const QZDiagnosticEvent &) const = default;
};
