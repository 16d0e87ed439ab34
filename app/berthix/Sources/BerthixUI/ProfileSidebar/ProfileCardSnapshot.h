#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <BaseTime/QZDate.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/DockPresentationSettings.h>

// One card of the profile sidebar: the profile's name, its layout in Dock order, when it was created, and what the
// miniature Dock is drawn with. Cards that differ in any field are different cards.
struct BerthixProfileCardSnapshot
{
    QString name;
    QList<BerthixDockLayoutItem> items;
    std::optional<QZDate> createdAt;
    qint64 iconRevision = 0;
    BerthixDockPresentationSettings presentationSettings = BerthixDockPresentationSettings::systemDefault();

    bool operator==(const BerthixProfileCardSnapshot &) const = default;
};

// The heights of a card: its miniature Dock follows the width within bounds, its text lines the fonts in force.
namespace BerthixProfilePreviewLayoutPolicy {

inline constexpr double aspectRatio = 0.22;
inline constexpr double minimumHeight = 48;
inline constexpr double maximumHeight = 72;

// The miniature's height for its width.
double height(double width);
// A card row of a sidebar this wide, with or without the creation line.
double rowHeight(double tableWidth, bool includesCreationDate);

} // namespace BerthixProfilePreviewLayoutPolicy
