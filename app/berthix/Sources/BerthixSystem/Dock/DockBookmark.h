#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace BerthixSystem::DockBookmark {

// Bookmark data for the location of an existing file or folder (taken as a directory), as the Dock keeps in a
// tile's "book"; none when nothing exists at the path. The host has no bookmark service, so the data is our own
// minimal form: the "book" magic followed by the location's file URL.
std::optional<QByteArray> minimalBookmark(const QString &path);

} // namespace BerthixSystem::DockBookmark
