#pragma once

#include <BaseTime/QZDate.h>

#include <QMap>
#include <QString>

// Text attributes of an operation or an outcome, by name.
using QZAnalyticsAttributes = QMap<QString, QString>;

// How an operation ended.
struct QZAnalyticsOperationOutcome
{
    bool success = false;
    QString result; // "completed", "failed", "cancelled", or empty where the caller has no word for it
    QString errorCode; // empty on success
    // Set when the outcome is the operation's final word rather than a step on the way; every caller so far sets it.
    bool isFinal = true;
    QZAnalyticsAttributes attributes;

    bool operator==(const QZAnalyticsOperationOutcome &) const = default;

    static QZAnalyticsOperationOutcome succeeded() { return {true, QString(), QString(), true, {}}; }
    static QZAnalyticsOperationOutcome failed(QString errorCode)
    {
        return {false, QString(), std::move(errorCode), true, {}};
    }
};

// One finished operation as a sink receives it.
struct QZAnalyticsRecord
{
    QString name;
    QString screen;
    QString flowName;
    QZAnalyticsAttributes attributes;
    QZAnalyticsOperationOutcome outcome;
    QZDate finishedAt;

    bool operator==(const QZAnalyticsRecord &) const = default;
};
