// Renders every registered scene offscreen to PNG, in light and dark at two text sizes, for people to review by eye. It
// compares no pixels; it fails only when a scene is unknown or a picture cannot be written.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <CoreUI/Design/LiveDesign.h>

#include "SceneRendering.h"

#include <cstdio>
#include <stdexcept>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the UI scenes to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("Folder for the PNG files."),
                                          QStringLiteral("folder"), QDir::currentPath());
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("Print the scene names and stop."));
    parser.addOptions({outputOption, listOption});
    parser.addPositionalArgument(QStringLiteral("scenes"), QStringLiteral("Scenes to render; all when none."),
                                 QStringLiteral("[scene...]"));
    parser.process(application);

    std::vector<const QZScreenshotScene *> scenes;
    try {
        scenes = CoreUIScreenshots::chooseScenes(QZScreenshotScenes::all(), parser.positionalArguments());
    } catch (const std::invalid_argument &error) {
        return fail(QString::fromStdString(error.what()));
    }
    if (parser.isSet(listOption)) {
        for (const QZScreenshotScene *scene : scenes)
            std::printf("%s\n", qPrintable(scene->name));
        return 0;
    }

    const QDir output(parser.value(outputOption));
    if (!output.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create the folder %1").arg(output.path()));

    QZTextSizeCenter textSize(std::make_shared<BaseDefaults::InMemoryUserDefaults>());
    prepareCoreUIDesign(QZUIDesignTokens(), textSize);
    const QStringList failed = CoreUIScreenshots::renderScenes(application, textSize, scenes, output);
    if (!failed.isEmpty())
        return fail(QStringLiteral("not written: %1").arg(failed.join(QStringLiteral(", "))));
    return 0;
}
