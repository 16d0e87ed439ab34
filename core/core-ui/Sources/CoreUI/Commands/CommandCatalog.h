#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <CoreUI/Commands/CommandModel.h>

#include <optional>

class QAction;
class QMenu;
class QWidget;

// The one registry of the application's commands. It answers availability from each definition's `state` at the
// moment it is needed, performs commands, and makes menu items that call back into it: an item carries its
// command's raw identifier as its data, which is its only link to the command. Main thread only; a definition's
// closures are called only after the catalog has stopped reading its storage, so they may call into it again.
class QZCommandCatalog final : public QObject
{
    Q_OBJECT

public:
    explicit QZCommandCatalog(QObject *parent = nullptr);
    ~QZCommandCatalog() override;

    // In registration order.
    QList<QZCommandDefinition> definitions() const;
    // Replaces the whole registry; a repeated identifier stops the program before anything changes.
    void replaceDefinitions(const QList<QZCommandDefinition> &definitions);
    std::optional<QZCommandDefinition> definition(const QZCommandID &id) const;
    // Disabled without a reason for an identifier that is not registered.
    QZCommandState state(const QZCommandID &id) const;
    // Runs the command when it is registered and its state answers enabled; beeps otherwise.
    void perform(const QZCommandID &id, QZCommandInvocationSource source);

    // A new item for a registered command, owned by `parent`; an unregistered identifier stops the program. The
    // item's shortcut works in every window when it has modifiers and only in its own window when it has none,
    // so that a bare key such as Escape is never taken from sheets and panels.
    QAction *menuItem(const QZCommandID &id, QObject *parent);
    // A new menu of items in groups, with a separator before every non-empty group but the first in the list.
    QMenu *menu(const QString &title, const QList<QList<QZCommandID>> &groups, QWidget *parent = nullptr);
    // Validates this catalog's items of `menu` each time it opens. Menus made by `menu` have it already; a host
    // that places `menuItem` results into a menu of its own installs it there.
    void installValidation(QMenu *menu);

    // Groups of identifiers, in registration order, that claim one shortcut; the groups are in no set order.
    QList<QList<QZCommandID>> shortcutConflicts() const;

    // Whether `item` may be chosen now: false when its data is no identifier or names no enabled command.
    bool validateMenuItem(const QAction &item) const;
    // What every item does when chosen or its shortcut is pressed.
    void performMenuCommand(const QAction &sender);

private:
    static std::optional<QZCommandID> commandID(const QAction &item);
    void setItemsEnabled(const QMenu &menu, bool validated) const;

    QHash<QZCommandID, QZCommandDefinition> m_definitionsByID;
    QList<QZCommandID> m_orderedIDs;
    QSet<const QAction *> m_items;
};
