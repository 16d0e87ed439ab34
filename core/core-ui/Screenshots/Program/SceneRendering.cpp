/*
 * Checks and picks the scenes to render, then draws each one to PNG. chooseScenes validates the
 * whole registry before it selects anything, and it keeps registration order. renderScenes changes
 * two process-wide settings in nested loops (text size outside, appearance inside) and renders
 * every chosen scene under each pair. Each picture gets a freshly built widget, so every scene is
 * drawn under the current settings. renderScenes takes the pointers that chooseScenes returns, so
 * the registry vector must outlive both calls.
 */
#include "SceneRendering.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/TextSize.h>

#include <stdexcept>

using CorvaneCoreUI::Appearance;

namespace CoreUIScreenshots {

namespace {

void checkRegistered(const std::vector<QZScreenshotScene> &registered)
{
    // Built once and reused. It takes only ASCII letters, digits and hyphens, with at least one
    // character: "symbol-buttons" passes, while "busy button" and the empty string throw.
    static const QRegularExpression fileSafe(QStringLiteral("^[A-Za-z0-9-]+$"));
    QSet<QString> seen;
    for (const QZScreenshotScene &scene : registered) {
        if (!fileSafe.match(scene.name).hasMatch())
            throw std::invalid_argument("scene name unfit for a file name: \"" + scene.name.toStdString() + '"');
        // The whole registry is checked, not just the chosen scenes, so a duplicate fails every
        // run, even one that names other scenes.
        if (seen.contains(scene.name))
            throw std::invalid_argument("scene registered twice: " + scene.name.toStdString());
        seen.insert(scene.name);
    }
}

// Offscreen windows draw focus only in the active window, so the scene is shown and activated first.
QPixmap picture(const QZScreenshotScene &scene)
{
    // A fresh widget per picture is destroyed when this returns, so nothing carries over between
    // appearances or sizes.
    std::unique_ptr<QWidget> widget = scene.build();
    widget->adjustSize();
    widget->show();
    QApplication::setActiveWindow(widget.get());
    // Lets showing and activation take effect before the size is measured again.
    QApplication::processEvents();
    widget->adjustSize();
    // adjustSize measures wrapped text at the width the layout would like, not the one the widget keeps.
    if (widget->hasHeightForWidth())
        widget->resize(widget->width(), widget->heightForWidth(widget->width()));
    QApplication::processEvents();
    return widget->grab();
}

bool written(const QPixmap &pixmap, const QString &file)
{
    // Short-circuits: a null pixmap is never saved, and a file that exists but is empty still
    // counts as failed.
    return !pixmap.isNull() && pixmap.save(file) && QFileInfo(file).size() > 0;
}

} // namespace

std::vector<const QZScreenshotScene *> chooseScenes(const std::vector<QZScreenshotScene> &registered,
                                                    const QStringList &names)
{
    checkRegistered(registered);
    std::vector<const QZScreenshotScene *> chosen;
    // Starts as every requested name and loses each registered one. Given "buttons" and "nope",
    // "buttons" is chosen and "nope" is left, so it throws. Repeating a name still yields the
    // scene once.
    QStringList unknown = names;
    for (const QZScreenshotScene &scene : registered) {
        if (names.isEmpty() || names.contains(scene.name))
            chosen.push_back(&scene);
        unknown.removeAll(scene.name);
    }
    if (!unknown.isEmpty())
        throw std::invalid_argument("no such scene: " + unknown.join(QStringLiteral(", ")).toStdString());
    return chosen;
}

QStringList renderScenes(QApplication &application, QZTextSizeCenter &textSize,
                         const std::vector<const QZScreenshotScene *> &scenes, const QDir &output)
{
    const std::pair<Appearance, QString> appearances[] = {{Appearance::light, QStringLiteral("light")},
                                                          {Appearance::dark, QStringLiteral("dark")}};
    QStringList failed;
    // Four pictures per scene: two text sizes times two appearances. A failed file is recorded and
    // rendering goes on.
    for (QZTextSize size : {QZTextSize::standard, QZTextSize::extraLarge}) {
        textSize.setTextSize(size);
        for (const auto &[appearance, appearanceName] : appearances) {
            CorvaneCoreUI::setApplicationAppearance(application, appearance);
            for (const QZScreenshotScene *scene : scenes) {
                // For example, the "buttons" scene in dark gives "buttons-dark-" followed by toRaw
                // of the size, with ".png" after it.
                const QString file =
                    output.filePath(QStringLiteral("%1-%2-%3.png").arg(scene->name, appearanceName, toRaw(size)));
                if (!written(picture(*scene), file))
                    failed.append(file);
            }
        }
    }
    return failed;
}

} // namespace CoreUIScreenshots
