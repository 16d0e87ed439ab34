#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

namespace ModAbout {

// A localized ".strings" file as a dictionary of texts: the old-style `"key" = "value";` form (comments, escapes,
// unquoted words, UTF-8 or UTF-16 with its byte order mark), or an XML or binary property list. None when the
// bytes are neither, or hold anything but texts.
std::optional<QHash<QString, QString>> parseStringsFile(const QByteArray &bytes);

} // namespace ModAbout
