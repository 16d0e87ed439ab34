#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The scenes of the screenshot program, which renders each one offscreen to "<scene>-<light|dark>-<text size>.png"
// for people to review by eye.
//
// A UI library adds its scenes from a source file of its own, listed in its CMakeLists.txt with
// `berthix_add_screenshot_scenes(<name> SOURCES <files> LINKS <libraries>)`; the program links those files in, so a
// namespace-scope registration in them runs when it starts:
//
//     namespace {
//     const QZScreenshotSceneRegistration scenes{{
//         {QStringLiteral("text-input"), [] { return std::make_unique<TextInputSample>(); }},
//     }};
//     }
//
// A scene builds its widget or window afresh every time it is called, under the appearance and text size being
// rendered, reading the design as any view does. It may give a widget focus; the program shows the window active
// before it takes the picture.
struct QZScreenshotScene
{
    // Unique across the program; letters, digits and hyphens, as it becomes part of file names.
    QString name;
    std::function<std::unique_ptr<QWidget>()> build;
};

// Adds scenes to the program's list while static objects are constructed.
struct QZScreenshotSceneRegistration
{
    explicit QZScreenshotSceneRegistration(std::vector<QZScreenshotScene> scenes);
};

namespace QZScreenshotScenes {

// Every registered scene, in the order of registration.
const std::vector<QZScreenshotScene> &all();

} // namespace QZScreenshotScenes
