/*
 * Builds minimal bookmark bytes for an existing path: the "book" magic, then the UTF-8 of
 * DockTiles' directory URL text.
 */
#include "DockBookmark.h"

#include <QFileInfo>

#include <BerthixSystem/Dock/DockTiles.h>

namespace BerthixSystem::DockBookmark {

std::optional<QByteArray> minimalBookmark(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return QByteArray("book") + DockTiles::directoryURLText(path).toUtf8();
}

} // namespace BerthixSystem::DockBookmark
