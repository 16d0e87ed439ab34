#pragma once

#include <QString>

// Texts measured in user-perceived characters (grapheme clusters), as the account texts show them.
namespace ModUserGraphemes {

// The last `count` characters; the whole text when it has no more.
QString last(const QString &text, int count);
// The first character; empty for an empty text.
QString first(const QString &text);

} // namespace ModUserGraphemes
