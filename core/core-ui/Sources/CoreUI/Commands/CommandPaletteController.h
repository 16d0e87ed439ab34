#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <CoreUI/Commands/CommandModel.h>

#include <memory>

class QLabel;
class QLineEdit;
class QZCommandCatalog;

namespace CorvaneCoreUI {
class CommandPaletteList;
class CommandPalettePanel;
} // namespace CorvaneCoreUI

// The palette's own texts, localized by the host.
struct QZCommandPaletteText
{
    QString title;
    QString searchPlaceholder;
    QString emptyResult;
    bool operator==(const QZCommandPaletteText &) const = default;
};

// Lists every command of a catalog in a small utility window of its own: a search field over a one-column list.
// Typing filters by title, category and keywords, ignoring case and accents; Return, keypad Enter or a double
// click runs the selected command, Escape closes. A disabled command stays listed, dimmed, and beeps when run.
// On closing, the window the palette was shown over gets the focus back with its focused control, and only then
// does the chosen command run. The window is made once and reused. Main thread only.
class QZCommandPaletteController final : public QObject
{
    Q_OBJECT

public:
    QZCommandPaletteController(std::shared_ptr<QZCommandCatalog> catalog, QZCommandPaletteText text,
                               QObject *parent = nullptr);
    ~QZCommandPaletteController() override;

    void updateText(const QZCommandPaletteText &text);
    // Shows the palette centred over `window`'s window, above it, or centred on the screen without one; showing
    // it again starts afresh with an empty query.
    void present(QWidget *window);
    void dismiss();
    // Runs the selected command, as Return does.
    void activateSelection();

    QWidget *panel() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configurePanel();
    // The empty-result text in the secondary label colour of the appearance in force.
    void applyColors();
    void updateFilter();
    bool handleSearchKey(int key);
    void panelDidClose();

    std::shared_ptr<QZCommandCatalog> m_catalog;
    QZCommandPaletteText m_text;
    std::unique_ptr<CorvaneCoreUI::CommandPalettePanel> m_panel;
    QLineEdit *m_searchField = nullptr;
    CorvaneCoreUI::CommandPaletteList *m_list = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QList<QZCommandDefinition> m_rows;
    QPointer<QWidget> m_returnWindow;
    QPointer<QWidget> m_returnFocus;
};
