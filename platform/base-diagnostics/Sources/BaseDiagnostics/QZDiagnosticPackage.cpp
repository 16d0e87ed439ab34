/*
 * Every key is always written, so upload_id and error appear as empty strings when unset, and the
 * byte count goes in as a qint64 JSON number.
 */
#include "QZDiagnosticPackage.h"

QJsonObject QZDiagnosticUploadResult::toJson() const
{
    return QJsonObject{{QStringLiteral("file_name"), fileName},           {QStringLiteral("content_type"), contentType},
                       {QStringLiteral("byte_count"), qint64(byteCount)}, {QStringLiteral("status"), status},
                       {QStringLiteral("upload_id"), uploadID},           {QStringLiteral("error"), error}};
}
