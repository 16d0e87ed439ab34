#pragma once

#include <QListWidget>
#include <QWidget>

#include <functional>

struct QZCommandDefinition;
class QZCommandState;
class QLabel;

namespace CorvaneCoreUI {

// The palette's window: the elevated background inside a frame of the surface border, so that the palette stands apart
// from the window under it, also where the window manager draws no frame or shadow. Colours follow the appearance.
class CommandPalettePanel final : public QWidget
{
public:
    CommandPalettePanel();

    // The width of the frame, which the content keeps clear of.
    int frameWidth() const { return m_frameWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QColor m_frame;
    int m_frameWidth = 1;
};

// The palette's list: Return and keypad Enter activate, Escape cancels, even with no handler set; every other
// key moves the selection as in any list. It scrolls by rows of one height.
class CommandPaletteList final : public QListWidget
{
public:
    explicit CommandPaletteList(QWidget *parent = nullptr);

    std::function<void()> onActivate;
    std::function<void()> onCancel;

    // Every row's height: the list shows as many whole rows as fit and leaves the rest below them empty.
    void setRowHeight(int height);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitWholeRows();

    int m_rowHeight = 0;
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
