/*
 * Builds the application's menu set and puts it on a menu bar in each of the command target's
 * windows. install rebuilds the menus from the command catalog plus locally made items, attaches
 * them to the target's windows and hands the Quit item to visible modal windows. The
 * application-wide event filter repeats this for windows shown later, and attachToWindows covers
 * windows the target names after they were shown. Items that act through the target carry their
 * BerthixMenuAction as a property, which validateMenuItem reads back. The target is held weakly,
 * so each use locks it first, and without it those items are refused.
 */
#include "BerthixApplicationMenu.h"

#include "BerthixBlockedWindowClose.h"

#include <BerthixApp/Localization/BerthixAppL10n.h>

#include <CoreUI/Commands/CommandCatalog.h>
#include <CoreUI/Commands/ShortcutKeySequence.h>
#include <CoreUI/Presentation/ModalKeyFocus.h>
#include <CoreUI/SystemBeep.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

namespace {

using Key = BerthixAppL10n::Key;
constexpr auto resolve = &BerthixAppL10n::resolve;

// This dynamic property holds an item's BerthixMenuAction; only hostItem sets it, which is how
// hostAction tells host items from catalog, Edit and Window items.
const char *const hostActionProperty = "berthixMenuAction";
// This object name marks the bars this class creates, so menuBar finds those and no other QMenuBar
// child.
const QString menuBarName = QStringLiteral("BerthixMenuBar");

std::optional<BerthixMenuAction> hostAction(const QAction &item)
{
    const QVariant value = item.property(hostActionProperty);
    if (!value.isValid())
        return std::nullopt;
    // hostItem stores the action as an int and it is cast back here; an item without the property
    // yields nullopt.
    return static_cast<BerthixMenuAction>(value.toInt());
}

// Builds a shortcut from a Latin-1 key name with the command modifier unless another set is given,
// e.g. command("z", command | shift) for Redo.
QZKeyboardShortcut command(const char *key, QZModifierFlags modifiers = QZModifierFlag::command)
{
    return QZKeyboardShortcut(QString::fromLatin1(key), modifiers);
}

void setShortcut(QAction *item, const std::optional<QZKeyboardShortcut> &shortcut)
{
    if (!shortcut)
        return;
    // The shortcut gets an application-wide context because one menu set serves every bar, so it
    // must fire whichever window is active.
    item->setShortcut(CorvaneCoreUI::keySequence(*shortcut));
    item->setShortcutContext(Qt::ApplicationShortcut);
}

// The Edit items act on the focused field through its own slot of the same name; without one they do nothing.
struct EditItem
{
    Key title;
    const char *slot;
    QZKeyboardShortcut shortcut;
};

bool focusedWidgetHas(const char *slot)
{
    const QWidget *focus = QApplication::focusWidget();
    // The slot name is looked up as a no-argument method, e.g. "copy" becomes "copy()"; with no
    // focused widget, or one without that method, the answer is false.
    const QByteArray signature = QByteArray(slot) + "()";
    return focus && focus->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

// The application's windows on screen, the kind that carries a menu bar.
QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The exact match on Qt::Window leaves out dialogs, tool windows and popups, whose window
        // types differ.
        if (widget->isVisible() && widget->windowType() == Qt::Window)
            windows.append(widget);
    }
    return windows;
}

} // namespace

BerthixApplicationMenu::BerthixApplicationMenu(std::weak_ptr<BerthixCommandTarget> target)
    : m_target(std::move(target))
{
    // The filter sees every object's events in the application, which lets eventFilter catch each
    // window's Show.
    qApp->installEventFilter(this);
    // The kit's sheets keep the keys from their first; the save panels, choosers and notes need it from the start.
    CorvaneCoreUI::keepKeysOnModalDialogs();
    // The window manager's close of the main window is the Quit item's too while a dialog blocks that window.
    quitOnBlockedMainWindowClose(
        this,
        [this]() -> QWidget * {
            const std::shared_ptr<BerthixCommandTarget> target = m_target.lock();
            return target ? target->mainWindow() : nullptr;
        },
        [this] {
            if (m_quitItem)
                m_quitItem->trigger();
        });
}

BerthixApplicationMenu::~BerthixApplicationMenu() = default;

void BerthixApplicationMenu::install(QZCommandCatalog &catalog, bool offersIconSettings)
{
    // The old set is kept alive until the new one is on every bar; m_mainWindowItems is emptied
    // because its entries come from the previous build.
    std::vector<std::unique_ptr<QMenu>> previous = std::move(m_menus);
    m_menus.clear();
    m_mainWindowItems.clear();
    // The helper asks the catalog for the command's item and appends it to the menu, returning it
    // so the caller can adjust its shortcut.
    const auto commandItem = [&catalog](QMenu *menu, const char *id) {
        QAction *item = catalog.menuItem(QZCommandID(QString::fromLatin1(id)), menu);
        menu->addAction(item);
        return item;
    };

    QMenu *application = newMenu(QStringLiteral("Berthix"));
    hostItem(application, resolve(Key::menuAbout), BerthixMenuAction::showAbout);
    hostItem(application, resolve(Key::menuCheckForUpdates), BerthixMenuAction::checkForUpdates);
    application->addSeparator();
    commandItem(application, "settings");
    application->addSeparator();
    QAction *hide = application->addAction(resolve(Key::menuHide));
    setShortcut(hide, command("h"));
    connect(hide, &QAction::triggered, this, [] {
        for (QWidget *window : visibleWindows())
            window->showMinimized();
    });
    application->addSeparator();
    // Quit is kept so the blocked-close callback and offerQuit can reach it; the pointer now names
    // this build's item.
    m_quitItem = hostItem(application, resolve(Key::menuQuit), BerthixMenuAction::quit, command("q"));

    QMenu *file = newMenu(resolve(Key::menuFile));
    for (const char *id : {"profile.new", "profile.rename", "profile.delete"})
        commandItem(file, id);
    file->addSeparator();
    for (const char *id : {"layout.edit", "layout.save", "layout.cancel"}) {
        QAction *item = commandItem(file, id);
        // A layout command whose first key has no modifier, such as Escape, would otherwise fire
        // in every window, so it is narrowed to a widget context and attach adds it to the main
        // window alone.
        if (!item->shortcut().isEmpty() && item->shortcut()[0].keyboardModifiers() == Qt::NoModifier) {
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_mainWindowItems.append(item);
        }
    }
    file->addSeparator();
    commandItem(file, "scan-folders.open");
    // Icon Style is added only when offered, so the File menu's contents depend on this flag.
    if (offersIconSettings)
        commandItem(file, "icon.style");

    addEditItems(newMenu(resolve(Key::menuEdit)));

    QMenu *view = newMenu(resolve(Key::menuView));
    commandItem(view, "search.focus");
    view->addSeparator();
    commandItem(view, "commands.search");

    addWindowItems(newMenu(resolve(Key::menuWindow)));

    QMenu *help = newMenu(resolve(Key::menuHelp));
    commandItem(help, "guide.show");
    commandItem(help, "commands.reference");
    help->addSeparator();
    commandItem(help, "feedback.send");
    commandItem(help, "diagnostics.export");

    // Validation is installed once every item is in place, on the new menus only.
    for (const std::unique_ptr<QMenu> &menu : m_menus)
        catalog.installValidation(menu.get());
    if (const std::shared_ptr<BerthixCommandTarget> target = m_target.lock()) {
        for (QWidget *window : target->menuWindows())
            attach(window);
    }
    // Modal windows already on screen get the new Quit item now, because eventFilter only sees
    // windows shown after this.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            offerQuit(window);
    }
    // The old menus leave every bar as they go.
    previous.clear();
}

void BerthixApplicationMenu::attachToWindows()
{
    const std::shared_ptr<BerthixCommandTarget> target = m_target.lock();
    // This does nothing before the first install or once the target is gone.
    if (!target || m_menus.empty())
        return;
    for (QWidget *window : target->menuWindows()) {
        // Windows that already carry a bar are skipped here, whereas install refills every one.
        if (!menuBar(window))
            attach(window);
    }
}

QList<QMenu *> BerthixApplicationMenu::menus() const
{
    QList<QMenu *> menus;
    for (const std::unique_ptr<QMenu> &menu : m_menus)
        menus.append(menu.get());
    return menus;
}

QMenuBar *BerthixApplicationMenu::menuBar(const QWidget *window)
{
    // Only a direct child with this class's object name counts, so a bar made elsewhere is not
    // reused.
    return window ? window->findChild<QMenuBar *>(menuBarName, Qt::FindDirectChildrenOnly) : nullptr;
}

bool BerthixApplicationMenu::validateMenuItem(const QAction &item) const
{
    const std::optional<BerthixMenuAction> action = hostAction(item);
    if (!action)
        return true;
    const std::shared_ptr<BerthixCommandTarget> target = m_target.lock();
    // A host item needs both a live target and BerthixMenuValidation's approval for its action.
    return target && BerthixMenuValidation::isEnabled(*action, *target);
}

bool BerthixApplicationMenu::eventFilter(QObject *watched, QEvent *event)
{
    // A Show before the first install is ignored, since there are no menus to attach yet.
    if (event->type() == QEvent::Show && watched->isWidgetType() && !m_menus.empty()) {
        auto *widget = static_cast<QWidget *>(watched);
        const std::shared_ptr<BerthixCommandTarget> target = m_target.lock();
        // Only top-level windows without a bar that the target lists get one, while every shown
        // widget is still passed to offerQuit, which keeps modal windows only.
        if (widget->isWindow() && !menuBar(widget) && target && target->menuWindows().contains(widget))
            attach(widget);
        offerQuit(widget);
    }
    // The event is never consumed, so every window still shows normally.
    return QObject::eventFilter(watched, event);
}

QMenu *BerthixApplicationMenu::newMenu(const QString &title)
{
    // The menu has no parent; m_menus owns and destroys it, not any bar that shows it.
    m_menus.push_back(std::make_unique<QMenu>(title));
    QMenu *menu = m_menus.back().get();
    // Separators stay visible even when adjacent or at a menu's ends.
    menu->setSeparatorsCollapsible(false);
    return menu;
}

QAction *BerthixApplicationMenu::hostItem(QMenu *menu, const QString &title, BerthixMenuAction action,
                                          const std::optional<QZKeyboardShortcut> &shortcut)
{
    QAction *item = menu->addAction(title);
    item->setProperty(hostActionProperty, int(action));
    setShortcut(item, shortcut);
    connect(item, &QAction::triggered, this, [this, item, action] {
        const std::shared_ptr<BerthixCommandTarget> target = m_target.lock();
        // The check is repeated at the moment of choice because a shortcut triggers an item whose
        // menu was never opened; a refusal only beeps.
        if (!target || !validateMenuItem(*item)) {
            QZSystemBeep::play();
            return;
        }
        target->perform(action);
    });
    // Shortcuts of disabled items never fire, so items stay enabled while their menu is closed and are asked again
    // when chosen; an open menu shows what is available.
    connect(menu, &QMenu::aboutToShow, item, [this, item] { item->setEnabled(validateMenuItem(*item)); });
    connect(menu, &QMenu::aboutToHide, item, [item] { item->setEnabled(true); });
    return item;
}

void BerthixApplicationMenu::addEditItems(QMenu *menu)
{
    const EditItem items[] = {
        {Key::menuUndo, "undo", command("z")},
        {Key::menuRedo, "redo", command("z", QZModifierFlag::command | QZModifierFlag::shift)},
        {Key::menuCut, "cut", command("x")},
        {Key::menuCopy, "copy", command("c")},
        {Key::menuPaste, "paste", command("v")},
        {Key::menuSelectAll, "selectAll", command("a")},
    };
    for (const EditItem &edit : items) {
        // Cut begins a new group, giving Undo, Redo, then a separator, then Cut, Copy, Paste and
        // Select All.
        if (edit.title == Key::menuCut)
            menu->addSeparator();
        QAction *item = menu->addAction(resolve(edit.title));
        setShortcut(item, edit.shortcut);
        // Only the pointer is captured by the lambdas; it points at a string literal, which lives
        // for the whole program.
        const char *slot = edit.slot;
        connect(item, &QAction::triggered, this, [slot] {
            if (!focusedWidgetHas(slot)) {
                QZSystemBeep::play();
                return;
            }
            // The slot is invoked by name on whichever widget has focus at the moment of choice.
            QMetaObject::invokeMethod(QApplication::focusWidget(), slot);
        });
        connect(menu, &QMenu::aboutToShow, item, [item, slot] { item->setEnabled(focusedWidgetHas(slot)); });
        connect(menu, &QMenu::aboutToHide, item, [item] { item->setEnabled(true); });
    }
}

void BerthixApplicationMenu::addWindowItems(QMenu *menu)
{
    QAction *minimize = menu->addAction(resolve(Key::menuMinimize));
    setShortcut(minimize, command("m"));
    connect(minimize, &QAction::triggered, this, [] {
        if (QWidget *window = QApplication::activeWindow())
            window->showMinimized();
    });
    QAction *zoom = menu->addAction(resolve(Key::menuZoom));
    connect(zoom, &QAction::triggered, this, [] {
        // The XOR flips only the maximized bit, so a second Zoom restores the window and leaves
        // its other state bits as they were.
        if (QWidget *window = QApplication::activeWindow())
            window->setWindowState(window->windowState() ^ Qt::WindowMaximized);
    });
    menu->addSeparator();
    QAction *front = menu->addAction(resolve(Key::menuBringAllToFront));
    connect(front, &QAction::triggered, this, [] {
        // The active window is remembered first and raised last, so it ends on top and keeps
        // activation after the others come forward.
        QWidget *active = QApplication::activeWindow();
        for (QWidget *window : visibleWindows())
            window->raise();
        if (active) {
            active->raise();
            active->activateWindow();
        }
    });
}

void BerthixApplicationMenu::offerQuit(QWidget *window)
{
    // A modal dialog blocks the menu bars of the windows it covers, and with them every shortcut of their items: the
    // dialog carries the Quit item itself, so that Ctrl+Q quits from a question, a panel or a note as from any window.
    if (m_quitItem && window->isWindow() && window->windowModality() != Qt::NonModal)
        window->addAction(m_quitItem);
}

void BerthixApplicationMenu::attach(QWidget *window)
{
    if (!window)
        return;
    QMenuBar *bar = menuBar(window);
    if (!bar) {
        // The bar is parented to the window, which therefore owns and deletes it; with a layout it
        // is placed above the contents, otherwise it is just a child widget.
        bar = new QMenuBar(window);
        bar->setObjectName(menuBarName);
        if (QLayout *layout = window->layout())
            layout->setMenuBar(bar);
    }
    // Clearing first makes attach repeatable, so a bar carries exactly the current set after any
    // number of installs.
    bar->clear();
    for (const std::unique_ptr<QMenu> &menu : m_menus)
        bar->addMenu(menu.get());
    const std::shared_ptr<BerthixCommandTarget> target = m_target.lock();
    // Only the main window receives the bare-key items, so keys such as Escape act there and
    // nowhere else.
    if (target && window == target->mainWindow()) {
        for (const QPointer<QAction> &item : std::as_const(m_mainWindowItems))
            window->addAction(item);
    }
}
