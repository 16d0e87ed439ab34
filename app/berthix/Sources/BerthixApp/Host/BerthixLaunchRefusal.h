#pragma once

#include <QString>

// Tells whoever launched the program, on standard error and in a dialog, that it cannot run because it cannot write
// to `folder` of its host root (a read-only root, a full disk); answers the exit status. Before the event loop runs.
int refuseLaunchForUnwritableFolder(const QString &folder);

// Tells whoever launched the program, on standard error and in a dialog, that it cannot run because another instance
// holds the root's `lockFile` and neither took the request to show its window nor ended; answers the exit status.
// Before the event loop runs.
int refuseLaunchWhileAnotherRuns(const QString &lockFile);
