#pragma once

#include <QString>

// Paths of icons and bundles are compared in one form: "." dropped, ".." resolved, no trailing "/" (symbolic links
// are left alone).
namespace BerthixSystem {

QString standardizedPath(const QString &path);

// Whether the path lies inside the directory: it begins with the directory's standardised path followed by "/",
// so that a sibling whose name merely begins with the directory's name ("ResourcesOld") is outside.
bool isPathInside(const QString &path, const QString &directory);

} // namespace BerthixSystem
