#pragma once

#include <BerthixApp/Commands/BerthixCommandTarget.h>

#include <CoreUI/Commands/CommandModel.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QZCommandCatalog;

// The application menu: the application menu ("Berthix"), File, Edit, View, Window and Help, made anew by every
// `install` in the current language and carried by a menu bar on each of the target's windows (a window shown later
// gets its bar when it is shown). The product's commands are the catalog's items; the other items act through the
// target (About, Check for updates, Hide, Quit), on the focused field (the Edit items) or on the active window (the
// Window items). An item is enabled by what it can do when its menu opens and asked again when it is chosen; a
// refused choice only beeps. One menu set serves every bar, so each shortcut is registered once; a command whose
// shortcut is a bare key (Escape) answers only inside the main window, and Quit answers from every modal dialog too.
// Main thread only.
class BerthixApplicationMenu final : public QObject
{
public:
    explicit BerthixApplicationMenu(std::weak_ptr<BerthixCommandTarget> target);
    ~BerthixApplicationMenu() override;

    void install(QZCommandCatalog &catalog, bool offersIconSettings);
    // Gives a bar to each of the target's windows that has none: a window the target names only after it was shown
    // (the main window, shown while the lifecycle starts) missed the moment a bar is put on it.
    void attachToWindows();

    // In menu-bar order.
    QList<QMenu *> menus() const;
    // The bar the menu put on `window`, if any.
    static QMenuBar *menuBar(const QWidget *window);
    // The host's answer for an item that acts through it; true for every other item.
    bool validateMenuItem(const QAction &item) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *newMenu(const QString &title);
    QAction *hostItem(QMenu *menu, const QString &title, BerthixMenuAction action,
                      const std::optional<QZKeyboardShortcut> &shortcut = std::nullopt);
    void addEditItems(QMenu *menu);
    void addWindowItems(QMenu *menu);
    void attach(QWidget *window);
    void offerQuit(QWidget *window);

    std::weak_ptr<BerthixCommandTarget> m_target;
    std::vector<std::unique_ptr<QMenu>> m_menus;
    // The catalog's items whose shortcut is a bare key; they answer inside the main window only.
    QList<QPointer<QAction>> m_mainWindowItems;
    QPointer<QAction> m_quitItem;
};
