#pragma once

#include <QImage>
#include <QString>

// Pictures that stand in when an application shows none of its own. Drawn from shapes, never from fonts, so that
// they work in processes without a GUI platform.
namespace BerthixSystem::IconPlaceholders {

// The workspace's icon for the application-bundle content type.
QImage genericApplicationIcon();

// The symbol "questionmark.app.fill" at a point size of 64 in regular weight, for an application whose bundle is
// missing; `description` is its accessibility description (the image's "Description" text).
QImage missingApplicationSymbol(const QString &description);

inline constexpr char descriptionKey[] = "Description";

} // namespace BerthixSystem::IconPlaceholders
