#include "ScreenshotScenes.h"

#include <QWidget>

namespace {

// Built on first use: registrations in other files may run before this file's static objects exist.
std::vector<QZScreenshotScene> &registeredScenes()
{
    static std::vector<QZScreenshotScene> scenes;
    return scenes;
}

} // namespace

QZScreenshotSceneRegistration::QZScreenshotSceneRegistration(std::vector<QZScreenshotScene> scenes)
{
    std::vector<QZScreenshotScene> &registered = registeredScenes();
    for (QZScreenshotScene &scene : scenes)
        registered.push_back(std::move(scene));
}

namespace QZScreenshotScenes {

const std::vector<QZScreenshotScene> &all()
{
    return registeredScenes();
}

} // namespace QZScreenshotScenes
