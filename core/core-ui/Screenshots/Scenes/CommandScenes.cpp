// The command palette, filtered, with a disabled and a destructive row, and a command menu as it opens.

#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <CoreUI/Commands/CommandCatalog.h>
#include <CoreUI/Commands/CommandPaletteController.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

namespace {

// Builds three screenshot scenes of the command system from fixed sample lists whose actions do
// nothing. sampleCommands supplies seven definitions, and manyCommands puts one before them and
// four after. CommandPaletteScene loads a list into a catalog of its own, presents its palette
// controller, puts a query into the palette's search field and paints the palette panel into
// itself. commandMenu builds a menu from a heap catalog that the menu then owns, and pops it up.
// The registration at the end binds each scene name to a factory.
QList<QZCommandDefinition> sampleCommands()
{
    // Every command shares this no-op action, so invoking any row in a scene changes nothing.
    const auto nothing = [](QZCommandInvocationSource) {};
    const QString dock = QStringLiteral("Dock");
    // Two rows use the key r: Reload Dock with no modifier, and Reveal in Finder with command and
    // option, so both forms appear. Reveal is the only entry with a state function, and it reports
    // the command disabled with a reason. Remove is the only entry with the destructive role.
    return {
        {.id = "about",
         .title = QStringLiteral("About Berthix"),
         .category = QStringLiteral("Application"),
         .shortcut = std::nullopt,
         .perform = nothing},
        {.id = "reload",
         .title = QStringLiteral("Reload Dock"),
         .category = dock,
         .shortcut = QZKeyboardShortcut(QStringLiteral("r")),
         .perform = nothing},
        {.id = "preferences",
         .title = QStringLiteral("Open Dock Preferences…"),
         .category = QStringLiteral("Settings"),
         .shortcut = QZKeyboardShortcut(QStringLiteral(",")),
         .perform = nothing},
        {.id = "export",
         .title = QStringLiteral("Export Layout…"),
         .category = dock,
         .shortcut = QZKeyboardShortcut(QStringLiteral("e"), QZModifierFlag::command | QZModifierFlag::shift),
         .perform = nothing},
        {.id = "reveal",
         .title = QStringLiteral("Reveal in Finder"),
         .category = dock,
         .shortcut = QZKeyboardShortcut(QStringLiteral("r"), QZModifierFlag::command | QZModifierFlag::option),
         .state = [] { return QZCommandState::disabled(QStringLiteral("Select an app in the dock first")); },
         .perform = nothing},
        {.id = "remove",
         .title = QStringLiteral("Remove from Dock"),
         .category = dock,
         .shortcut = QZKeyboardShortcut(QStringLiteral("d")),
         .role = QZCommandRole::destructive,
         .perform = nothing},
        {.id = "quit",
         .title = QStringLiteral("Quit Berthix"),
         .category = QStringLiteral("Application"),
         .shortcut = QZKeyboardShortcut(QStringLiteral("q")),
         .perform = nothing},
    };
}

// More commands than the palette shows at once, as the application registers them: one is its own category.
QList<QZCommandDefinition> manyCommands()
{
    const auto nothing = [](QZCommandInvocationSource) {};
    QList<QZCommandDefinition> commands{
        {.id = "settings",
         .title = QStringLiteral("Settings…"),
         .category = QStringLiteral("Settings…"),
         .shortcut = QZKeyboardShortcut(QStringLiteral(",")),
         .perform = nothing},
    };
    // The sample list follows the Settings entry, and four Help entries come after it, giving 1 +
    // 7 + 4 = 12 definitions.
    commands.append(sampleCommands());
    const std::pair<const char *, const char *> more[] = {
        {"Focus Search", "f"}, {"Keyboard Shortcuts", "/"}, {"Show Product Guide", "?"}, {"Send Feedback", nullptr}};
    // Each Help entry uses its title as both id and title. A null key, as for Send Feedback, gives
    // no shortcut.
    for (const auto &[title, key] : more)
        commands.append(QZCommandDefinition{.id = QZCommandID(QString::fromUtf8(title)),
                                            .title = QString::fromUtf8(title),
                                            .category = QStringLiteral("Help"),
                                            .shortcut = key ? std::optional(QZKeyboardShortcut(QString::fromUtf8(key)))
                                                            : std::nullopt,
                                            .perform = nothing});
    return commands;
}

// The palette is a window of its controller's own; the scene shows it as drawn, with what a user typed.
class CommandPaletteScene final : public QWidget
{
public:
    CommandPaletteScene(const QList<QZCommandDefinition> &commands, const QString &query)
    {
        // The catalog is filled before present, so the palette opens with these definitions
        // already loaded.
        m_catalog->replaceDefinitions(commands);
        m_palette.present(nullptr);
        // The field is found by its object name and gets the query only after the palette is
        // presented, as text a user would type. The full scene passes an empty query.
        m_palette.panel()->findChild<QLineEdit *>(QStringLiteral("QZCommandPalette.Search"))->setText(query);
        setFixedSize(m_palette.panel()->size());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The panel is its own window, so this widget draws a copy of it at its own origin.
        m_palette.panel()->render(&painter);
    }

private:
    // Declared before m_palette so that it is constructed first: the controller's initializer
    // reads it.
    std::shared_ptr<QZCommandCatalog> m_catalog = std::make_shared<QZCommandCatalog>();
    QZCommandPaletteController m_palette{
        m_catalog,
        {QStringLiteral("Commands"), QStringLiteral("Search commands"), QStringLiteral("No matching commands")}};
};

std::unique_ptr<QWidget> commandMenu()
{
    // Created without a parent and reparented to the menu below, so deleting the menu also deletes
    // the catalog.
    auto *catalog = new QZCommandCatalog;
    catalog->replaceDefinitions(sampleCommands());
    std::unique_ptr<QMenu> menu(
        catalog->menu(QStringLiteral("Dock"), {{"reload", "export"}, {}, {"reveal", "remove"}}));
    catalog->setParent(menu.get());
    // Opened as a user opens it, so that its items are validated.
    menu->popup(QPoint(0, 0));
    return menu;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("command-palette"),
     [] { return std::make_unique<CommandPaletteScene>(sampleCommands(), QStringLiteral("dock")); }},
    {QStringLiteral("command-palette-full"),
     [] { return std::make_unique<CommandPaletteScene>(manyCommands(), QString()); }},
    {QStringLiteral("command-menu"), commandMenu},
}};

} // namespace
