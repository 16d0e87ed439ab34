#pragma once

#include <QList>
#include <QString>

struct QZCommandDefinition;

namespace CorvaneCoreUI {

// A text as the palette compares it: trimmed, decomposed, without accents, case-folded, so "  Café " and "cafe"
// read alike.
QString foldedForSearch(const QString &text);

// The definitions whose title, category and keywords, joined by single spaces, contain the query; in the given
// order. An empty query keeps them all. Identifiers and shortcuts are never searched.
QList<QZCommandDefinition> matchingDefinitions(const QList<QZCommandDefinition> &definitions, const QString &query);

} // namespace CorvaneCoreUI
