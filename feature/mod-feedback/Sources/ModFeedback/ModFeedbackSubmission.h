#pragma once

#include <BaseDiagnostics/QZDiagnosticPackage.h>

#include <QCoro/QCoroTask>

#include <memory>

// What a create quotes of the diagnostics: the one upload made before it, as a JSON text.
namespace ModFeedbackSubmission {

// Prepares and uploads a package; a missing provider or a package that cannot be made is a failed result.
QCoro::Task<QZDiagnosticUploadResult> prepareAndUploadDiagnostics(std::shared_ptr<QZDiagnosticLogProviding> provider);
// A JSON array holding the one result, keys sorted, compact.
QString diagnosticJSON(const QZDiagnosticUploadResult &result);

} // namespace ModFeedbackSubmission
