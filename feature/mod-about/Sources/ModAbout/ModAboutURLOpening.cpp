/*
 * Forwards the address to QDesktopServices and returns its result.
 */
#include "ModAboutURLOpening.h"

#include <QtGui/QDesktopServices>

bool ModAboutWorkspaceURLOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
