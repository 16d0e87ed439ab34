#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <BerthixUI/DockStrip/DockImageProvider.h>

// What the product's scenes share: made-up icons and a wait for the event loop to settle.
namespace BerthixScenes {

// A rounded square in a colour of the bundle identifier, with the name's first letter.
QByteArray generatedIcon(const QString &bundleID, const QString &name);
BerthixDockImageProvider generatedIcons();
// Fourteen applications in name order, "com.example.<name>" in "/Applications".
QList<BerthixDockApp> sampleApps();
// Runs the event loop for a while, so animations and icon loads finish before the picture is taken.
void settle(int milliseconds);

} // namespace BerthixScenes
