#pragma once

#include <QString>

// What heads the feedback page, and whether it tells the user that a diagnostics package goes with the feedback.
// The host builds one at start and a fresh one on every language change.
struct ModFeedbackWindowConfiguration
{
    QString windowTitle;
    QString introduction;
    bool includesDiagnostics = false;

    // The texts of "standard.window_title" and "standard.introduction" in the current language.
    static ModFeedbackWindowConfiguration standard(bool includesDiagnostics);
    // The given title with the text of "standard.introduction".
    static ModFeedbackWindowConfiguration standard(QString windowTitle, bool includesDiagnostics);

    bool operator==(const ModFeedbackWindowConfiguration &) const = default;
};
