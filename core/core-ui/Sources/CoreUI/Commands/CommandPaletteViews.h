#pragma once

#include <QListWidget>
#include <QWidget>

#include <functional>

struct QZCommandDefinition;
class QZCommandState;
class QLabel;

namespace CorvaneCoreUI {

// The palette's list: Return and keypad Enter activate, Escape cancels, even with no handler set; every other
// key moves the selection as in any list.
class CommandPaletteList final : public QListWidget
{
public:
    explicit CommandPaletteList(QWidget *parent = nullptr);

    std::function<void()> onActivate;
    std::function<void()> onCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// One command of the palette, a snapshot of its state when the row was made: the title (red for an enabled
// destructive command), the unavailable reason or else the category below it, and the shortcut on the right.
// A disabled command's row is dimmed to the design's disabled opacity. Colours follow the appearance.
class CommandPaletteRow final : public QWidget
{
public:
    CommandPaletteRow(const QZCommandDefinition &definition, const QZCommandState &state, QWidget *parent = nullptr);

    // On the selection's colour, label colours turn white, as on the platform's lists.
    void setSelected(bool selected);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QLabel *m_title;
    QLabel *m_detail;
    QLabel *m_shortcut;
    bool m_destructiveTitle;
    bool m_selected = false;
};

} // namespace CorvaneCoreUI
