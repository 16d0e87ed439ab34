#pragma once

#include <QString>

#include <HostPaths/HostPaths.h>

#include <BerthixDomain/DockPresentationSettings.h>
#include <BerthixSystem/Dock/DockPlist.h>

// How the Dock is drawn, read from its preference domain: sizes, edge, magnification and the accessory tiles
// around the applications. Everything below the top level is read tolerantly and reports nothing.
namespace BerthixSystem::DockPresentation {

// Where the reading looks in the file system.
struct Environment
{
    // Never listed: drawn with a generic folder icon.
    QString downloadsDirectory;
    // The Dock's own artwork ("trashfull.png", "trashempty.png").
    QString dockResourcesDirectory;
    // The fixed Trash accessory whose folder decides between full and empty.
    BerthixDockPreviewAccessory trash;

    static Environment ofHost(const HostPaths &host);
};

// From the preference values alone; touches no file.
BerthixDockPresentationSettings presentationSettings(const DockPlist::Dictionary &dock);
// With the folder tiles' access policies and stack previews and the Trash's artwork taken from the file system.
BerthixDockPresentationSettings resolvedPresentationSettings(const DockPlist::Dictionary &dock,
                                                             const Environment &environment);

} // namespace BerthixSystem::DockPresentation
