/*
 * Folds text for accent- and case-insensitive substring search, and filters command definitions
 * with it.
 */
#include "CommandSearch.h"

#include <QStringList>

#include <CoreUI/Commands/CommandModel.h>

namespace CorvaneCoreUI {

QString foldedForSearch(const QString &text)
{
    const QString decomposed = text.trimmed().normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        // NFKD splits an accented letter into its base letter and a combining mark, which this
        // drops: "É" becomes "E", then "e" after case folding.
        if (character.category() != QChar::Mark_NonSpacing)
            folded.append(character);
    }
    return folded.toCaseFolded();
}

QList<QZCommandDefinition> matchingDefinitions(const QList<QZCommandDefinition> &definitions, const QString &query)
{
    const QString foldedQuery = foldedForSearch(query);
    if (foldedQuery.isEmpty())
        return definitions;
    QList<QZCommandDefinition> matches;
    for (const QZCommandDefinition &definition : definitions) {
        const QString searchText =
            (QStringList{definition.title, definition.category} + definition.keywords).join(u' ');
        if (foldedForSearch(searchText).contains(foldedQuery))
            matches.append(definition);
    }
    return matches;
}

} // namespace CorvaneCoreUI
