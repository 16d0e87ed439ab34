#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>

// A prepared diagnostic package: a zip file of logs and a state summary, never secrets.
struct QZDiagnosticPackage
{
    QString fileName;
    QString contentType = QStringLiteral("application/zip");
    QByteArray data;

    bool operator==(const QZDiagnosticPackage &) const = default;
};

// What became of one package upload. Its JSON form is what a feedback request quotes.
struct QZDiagnosticUploadResult
{
    QString fileName;
    QString contentType = QStringLiteral("application/zip");
    std::int64_t byteCount = 0;
    QString status; // "uploaded" or "failed"
    QString uploadID;
    QString error; // why it failed; empty otherwise

    static QZDiagnosticUploadResult failed(QString error)
    {
        QZDiagnosticUploadResult result;
        result.status = QStringLiteral("failed");
        result.error = std::move(error);
        return result;
    }

    // Keys "file_name", "content_type", "byte_count", "status", "upload_id", "error".
    QJsonObject toJson() const;

    bool operator==(const QZDiagnosticUploadResult &) const = default;
};

// Prepares diagnostic packages and uploads them. prepare() throws when no package can be made; upload() never
// throws: a failed upload is a result with the status "failed".
class QZDiagnosticLogProviding
{
public:
    virtual ~QZDiagnosticLogProviding() = default;
    virtual QCoro::Task<QZDiagnosticPackage> preparePackage() = 0;
    virtual QCoro::Task<QZDiagnosticUploadResult> upload(QZDiagnosticPackage package) = 0;
};
