// Renders every registered scene offscreen to PNG, in light and dark at two text sizes, for people to review by eye. It
// compares no pixels; it fails only when a scene is unknown or a picture cannot be written.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <CoreUI/Design/LiveDesign.h>

#include "SceneRendering.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

// Reports on stderr and gives the exit status 1 for main to return.
int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

// "k/n" keeps every n-th scene from the k-th on (k from 1), so that n runs side by side render each scene once.
std::optional<std::vector<const QZScreenshotScene *>> shardOf(const std::vector<const QZScreenshotScene *> &scenes,
                                                              const QString &shard)
{
    // Takes "2/3" over five scenes to positions 1 and 4, the second and fifth. "0/3", "4/3",
    // "a/3", "2" and "1/2/3" give nullopt. A missing second part reads as an empty string, and
    // toInt fails on it.
    const QStringList parts = shard.split(QLatin1Char('/'));
    bool indexValid = false;
    bool countValid = false;
    const int index = parts.value(0).toInt(&indexValid);
    const int count = parts.value(1).toInt(&countValid);
    if (parts.size() != 2 || !indexValid || !countValid || count < 1 || index < 1 || index > count)
        return std::nullopt;
    std::vector<const QZScreenshotScene *> kept;
    // The start is at least 0 because index is at least 1. When the start is past the end, the
    // shard is empty and is still valid.
    for (std::size_t position = std::size_t(index - 1); position < scenes.size(); position += std::size_t(count))
        kept.push_back(scenes[position]);
    return kept;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object exists, because that is when the platform plugin is
    // chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the UI scenes to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("Folder for the PNG files."),
                                          QStringLiteral("folder"), QDir::currentPath());
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("Print the scene names and stop."));
    const QCommandLineOption shardOption(QStringLiteral("shard"),
                                         QStringLiteral("Only every n-th of the scenes, from the k-th on."),
                                         QStringLiteral("k/n"));
    parser.addOptions({outputOption, listOption, shardOption});
    parser.addPositionalArgument(QStringLiteral("scenes"), QStringLiteral("Scenes to render; all when none."),
                                 QStringLiteral("[scene...]"));
    // Handles --help and malformed options itself, exiting before scenes are chosen.
    parser.process(application);

    std::vector<const QZScreenshotScene *> scenes;
    try {
        // Naming scenes narrows the list before sharding, so a shard splits only the named scenes.
        scenes = CoreUIScreenshots::chooseScenes(QZScreenshotScenes::all(), parser.positionalArguments());
    } catch (const std::invalid_argument &error) {
        return fail(QString::fromStdString(error.what()));
    }
    // Sharding comes before --list, so --list with --shard prints just that shard's share.
    if (parser.isSet(shardOption)) {
        std::optional<std::vector<const QZScreenshotScene *>> shard = shardOf(scenes, parser.value(shardOption));
        if (!shard)
            return fail(QStringLiteral("--shard wants k/n with 1 <= k <= n, not %1").arg(parser.value(shardOption)));
        scenes = std::move(*shard);
    }
    if (parser.isSet(listOption)) {
        for (const QZScreenshotScene *scene : scenes)
            std::printf("%s\n", qPrintable(scene->name));
        return 0;
    }

    // mkpath of "." creates the folder and any missing parents, and succeeds when it already
    // exists.
    const QDir output(parser.value(outputOption));
    if (!output.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create the folder %1").arg(output.path()));

    // Design preparation must run with this text size center before rendering, because
    // renderScenes switches its size between batches.
    QZTextSizeCenter textSize(std::make_shared<BaseDefaults::InMemoryUserDefaults>());
    prepareCoreUIDesign(QZUIDesignTokens(), textSize);
    const QStringList failed = CoreUIScreenshots::renderScenes(application, textSize, scenes, output);
    // Every unwritten file is listed in one message. The pictures that were written stay on disk.
    if (!failed.isEmpty())
        return fail(QStringLiteral("not written: %1").arg(failed.join(QStringLiteral(", "))));
    return 0;
}
