/*
 * Keeps every command definition in a hash keyed by identifier, with a separate list of
 * identifiers that records registration order. Both are swapped in together by
 * `replaceDefinitions`, so every listed identifier has an entry. Menu items store the identifier
 * string as their data and are tracked in a set until they are destroyed. Choosing an item or
 * pressing its shortcut goes through `performMenuCommand` to `perform`, which asks the state again
 * and beeps when the command is disabled. While a validated menu is closed, all its catalog items
 * stay enabled. On opening, each item is enabled or disabled from its command's current state.
 */
#include "CommandCatalog.h"

#include <QAction>
#include <QMenu>

#include <CoreUI/Commands/ShortcutKeySequence.h>
#include <CoreUI/Precondition.h>
#include <CoreUI/SystemBeep.h>

namespace {

// Builds the text "QZCommandCatalog: <message>: <identifier>" and hands it to the precondition
// failure handler, which does not return.
[[noreturn]] void failedPrecondition(const char *message, const QZCommandID &id)
{
    const QByteArray text = QByteArray("QZCommandCatalog: ") + message + ": " + id.rawValue().toUtf8();
    CorvaneCoreUI::preconditionFailure(text.constData());
}

} // namespace

QZCommandCatalog::QZCommandCatalog(QObject *parent)
    : QObject(parent)
{
}

QZCommandCatalog::~QZCommandCatalog() = default;

// Looks each listed identifier up in the hash. The found iterator is dereferenced without a check,
// which relies on the list and the hash always being replaced together.
QList<QZCommandDefinition> QZCommandCatalog::definitions() const
{
    QList<QZCommandDefinition> definitions;
    definitions.reserve(m_orderedIDs.size());
    for (const QZCommandID &id : m_orderedIDs)
        definitions.append(*m_definitionsByID.constFind(id));
    return definitions;
}

// Builds the new hash and list in locals and assigns them only after the whole input has been
// checked. For the identifiers [a, b, a], the check stops at the second a, and the old registry is
// still in place.
void QZCommandCatalog::replaceDefinitions(const QList<QZCommandDefinition> &definitions)
{
    QHash<QZCommandID, QZCommandDefinition> byID;
    QList<QZCommandID> orderedIDs;
    orderedIDs.reserve(definitions.size());
    for (const QZCommandDefinition &definition : definitions) {
        if (byID.contains(definition.id))
            failedPrecondition("repeated command identifier", definition.id);
        byID.insert(definition.id, definition);
        orderedIDs.append(definition.id);
    }
    m_definitionsByID = std::move(byID);
    m_orderedIDs = std::move(orderedIDs);
}

std::optional<QZCommandDefinition> QZCommandCatalog::definition(const QZCommandID &id) const
{
    const auto found = m_definitionsByID.constFind(id);
    if (found == m_definitionsByID.cend())
        return std::nullopt;
    return *found;
}

QZCommandState QZCommandCatalog::state(const QZCommandID &id) const
{
    const auto found = m_definitionsByID.constFind(id);
    if (found == m_definitionsByID.cend())
        return QZCommandState::disabled(std::nullopt);
    // The closure is copied before it is called, so a state function that replaces the registry
    // does not destroy the closure while it is still running.
    const std::function<QZCommandState()> state = found->state;
    return state();
}

void QZCommandCatalog::perform(const QZCommandID &id, QZCommandInvocationSource source)
{
    const auto found = m_definitionsByID.constFind(id);
    if (found == m_definitionsByID.cend()) {
        // An unknown identifier is not an error here. It only beeps, so a stale menu item or
        // shortcut fails softly.
        QZSystemBeep::play();
        return;
    }
    // Copies: `perform` may replace the registry while it runs.
    const std::function<QZCommandState()> state = found->state;
    const std::function<void(QZCommandInvocationSource)> action = found->perform;
    if (!state().isEnabled()) {
        QZSystemBeep::play();
        return;
    }
    action(source);
}

QAction *QZCommandCatalog::menuItem(const QZCommandID &id, QObject *parent)
{
    const auto found = m_definitionsByID.constFind(id);
    if (found == m_definitionsByID.cend())
        failedPrecondition("menu item for an unregistered command", id);
    const QString title = found->title;
    const std::optional<QZKeyboardShortcut> shortcut = found->shortcut;

    auto *item = new QAction(title, parent);
    // The raw identifier string is the item's only link back to its command; `commandID` reads it
    // back out of the data.
    item->setData(id.rawValue());
    if (shortcut) {
        item->setShortcut(CorvaneCoreUI::keySequence(*shortcut));
        item->setShortcutContext(shortcut->modifiers() ? Qt::ApplicationShortcut : Qt::WindowShortcut);
    }
    // The starting enabled state comes from the command's state now. `installValidation` overrides
    // it for items placed in a validated menu.
    item->setEnabled(state(id).isEnabled());
    m_items.insert(item);
    // Removing the item on `destroyed` keeps `m_items` free of pointers to deleted actions, since
    // `setItemsEnabled` looks items up in that set.
    connect(item, &QObject::destroyed, this, [this, item] { m_items.remove(item); });
    // The trigger reads the identifier back from the item's data rather than capturing it.
    connect(item, &QAction::triggered, this, [this, item] { performMenuCommand(*item); });
    return item;
}

QMenu *QZCommandCatalog::menu(const QString &title, const QList<QList<QZCommandID>> &groups, QWidget *parent)
{
    // Every identifier is checked before the menu is created, so a bad identifier stops the
    // program with no half-built menu left behind.
    for (const QList<QZCommandID> &group : groups) {
        for (const QZCommandID &id : group) {
            if (!m_definitionsByID.contains(id))
                failedPrecondition("menu of an unregistered command", id);
        }
    }
    auto *menu = new QMenu(title, parent);
    // A list whose first group is empty begins with a separator, so Qt must keep it.
    menu->setSeparatorsCollapsible(false);
    for (qsizetype index = 0; index < groups.size(); ++index) {
        // Example: the groups [[], [a], [b]] give separator, a, separator, b. The empty first
        // group adds nothing, and each later non-empty group adds its separator first. An empty
        // group after the first adds no separator.
        if (index > 0 && !groups[index].isEmpty())
            menu->addSeparator();
        for (const QZCommandID &id : groups[index])
            menu->addAction(menuItem(id, menu));
    }
    installValidation(menu);
    return menu;
}

void QZCommandCatalog::installValidation(QMenu *menu)
{
    // Qt asks nobody before a shortcut fires, and a disabled action's shortcut is dead: items stay enabled while
    // their menu is closed, so that a shortcut reaches `perform`, which asks the state again and beeps. Only an
    // open menu shows what is available.
    setItemsEnabled(*menu, false);
    // When the menu opens, each item's state is asked afresh. When it closes, every catalog item
    // is enabled again so that its shortcut keeps firing.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { setItemsEnabled(*menu, true); });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] { setItemsEnabled(*menu, false); });
}

void QZCommandCatalog::setItemsEnabled(const QMenu &menu, bool validated) const
{
    // Only actions made by this catalog are touched. Separators and the host's own actions keep
    // whatever enabled state they have.
    for (QAction *item : menu.actions()) {
        if (m_items.contains(item))
            item->setEnabled(!validated || validateMenuItem(*item));
    }
}

QList<QList<QZCommandID>> QZCommandCatalog::shortcutConflicts() const
{
    // The hash key is the whole shortcut, its key plus its modifiers. Two commands with "k" and
    // Command land in one group, while "k" and "K" do not. Identifiers are appended in
    // registration order.
    QHash<QZKeyboardShortcut, QList<QZCommandID>> byShortcut;
    for (const QZCommandID &id : m_orderedIDs) {
        if (const std::optional<QZKeyboardShortcut> &shortcut = m_definitionsByID.constFind(id)->shortcut)
            byShortcut[*shortcut].append(id);
    }
    QList<QList<QZCommandID>> conflicts;
    for (const QList<QZCommandID> &ids : std::as_const(byShortcut)) {
        if (ids.size() > 1)
            conflicts.append(ids);
    }
    return conflicts;
}

bool QZCommandCatalog::validateMenuItem(const QAction &item) const
{
    const std::optional<QZCommandID> id = commandID(item);
    // False both for an item without a string identifier and for an identifier whose state is
    // disabled; an unregistered identifier counts as disabled.
    return id && state(*id).isEnabled();
}

void QZCommandCatalog::performMenuCommand(const QAction &sender)
{
    if (const std::optional<QZCommandID> id = commandID(sender))
        perform(*id, QZCommandInvocationSource::menu);
}

std::optional<QZCommandID> QZCommandCatalog::commandID(const QAction &item)
{
    const QVariant data = item.data();
    // Any data that is not a string yields no identifier, including the empty data of an action
    // never made by `menuItem`.
    if (data.typeId() != QMetaType::QString)
        return std::nullopt;
    return QZCommandID(data.toString());
}
