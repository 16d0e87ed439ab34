/*
 * Builds the feedback page header from the localisation table, with either the table's title or
 * the caller's title, and always the table's introduction.
 */
#include "ModFeedbackWindowConfiguration.h"

#include <ModFeedback/ModFeedbackL10n.h>

ModFeedbackWindowConfiguration ModFeedbackWindowConfiguration::standard(bool includesDiagnostics)
{
    return standard(ModFeedbackL10n::resolve(ModFeedbackL10n::Key::standardWindowTitle), includesDiagnostics);
}

ModFeedbackWindowConfiguration ModFeedbackWindowConfiguration::standard(QString windowTitle, bool includesDiagnostics)
{
    return {std::move(windowTitle), ModFeedbackL10n::resolve(ModFeedbackL10n::Key::standardIntroduction),
            includesDiagnostics};
}
