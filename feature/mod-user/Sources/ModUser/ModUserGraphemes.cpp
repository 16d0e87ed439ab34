#include "ModUserGraphemes.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace ModUserGraphemes {

QString last(const QString &text, int count)
{
    // Boundaries found forwards: pairs of regional indicators are only told apart from the start of the text.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    QList<qsizetype> starts;
    for (qsizetype boundary = 0; boundary >= 0 && boundary < text.size(); boundary = finder.toNextBoundary())
        starts.append(boundary);
    return starts.size() <= count ? text : text.mid(starts.at(starts.size() - count));
}

QString first(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end < 0 ? QString() : text.left(end);
}

} // namespace ModUserGraphemes
