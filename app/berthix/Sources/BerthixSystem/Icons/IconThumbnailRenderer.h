#pragma once

#include <QByteArray>

#include <optional>

class BerthixDockApp;

// Turns an application's icon into the small picture the views show.
namespace BerthixSystem::IconThumbnailRenderer {

inline constexpr int thumbnailSide = 128;

// A PNG of 128 × 128 RGBA pixels drawn from the source bytes when they decode as an image, else from the
// application's default icon. When no bitmap can be made, the icon's TIFF form stands in; absent when that is
// missing too or when PNG encoding fails. Blocking: runs on the cpu lane.
std::optional<QByteArray> rasterData(const std::optional<QByteArray> &sourceData, const BerthixDockApp &app);

} // namespace BerthixSystem::IconThumbnailRenderer
