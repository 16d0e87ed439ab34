#pragma once

#include <QDir>
#include <QStringList>

#include <CoreUIScreenshots/ScreenshotScenes.h>

class QApplication;
class QZTextSizeCenter;

namespace CoreUIScreenshots {

// The scenes named on the command line, in the order of registration; every scene when none is named. Throws
// std::invalid_argument naming the unknown ones, or a name registered twice or unfit for a file name.
std::vector<const QZScreenshotScene *> chooseScenes(const std::vector<QZScreenshotScene> &registered,
                                                    const QStringList &names);

// Renders each scene in light and dark at the standard and the extra large text size into `output`. Answers the files
// that could not be written; every other picture is on disk.
QStringList renderScenes(QApplication &application, QZTextSizeCenter &textSize,
                         const std::vector<const QZScreenshotScene *> &scenes, const QDir &output);

} // namespace CoreUIScreenshots
