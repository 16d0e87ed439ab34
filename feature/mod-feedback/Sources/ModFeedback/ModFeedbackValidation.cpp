/*
 * Checks feedback and reply text before it is sent. The text is trimmed of surrounding white space
 * and counted in grapheme clusters, and a client error is thrown when it is empty or over the
 * limit.
 */
#include "ModFeedbackValidation.h"

#include <QTextBoundaryFinder>

#include <ModFeedback/ModFeedbackClientError.h>

namespace ModFeedbackValidation {

std::int64_t characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    std::int64_t count = 0;
    // Each boundary after the start closes one cluster, and the loop stops at -1 past the end.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString validated(const QString &text, std::int64_t limit)
{
    // QString::trimmed() covers Unicode white space, line and paragraph separators included.
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw ModFeedbackClientError(ModFeedbackClientError::Kind::emptyContent);
    // The count is taken after trimming, so blanks around the text never push it over the limit.
    if (characterCount(trimmed) > limit)
        throw ModFeedbackClientError::contentTooLong(limit);
    return trimmed;
}

} // namespace ModFeedbackValidation
