#pragma once

#include <QString>

// Tells whoever launched the program, on standard error and in a dialog, that it cannot run because it cannot write
// to `folder` of its host root (a read-only root, a full disk); answers the exit status. Before the event loop runs.
int refuseLaunchForUnwritableFolder(const QString &folder);
