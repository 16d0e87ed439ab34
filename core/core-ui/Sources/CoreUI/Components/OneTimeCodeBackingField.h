#pragma once

#include <QLineEdit>

#include <functional>

// Kept inside the kit: the field that takes the keyboard for a one-time code input. It draws nothing, as the slots
// under it show its text, caret and selection, and it hands clicks to the input instead of placing its own caret.
class QZOneTimeCodeBackingField final : public QLineEdit
{
public:
    QZOneTimeCodeBackingField();

    std::function<void()> onEditingBegan;
    // The click's horizontal position in the field, and whether it was a double (or triple) click.
    std::function<void(qreal, bool)> onMouseSelection;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void click(QMouseEvent *event, bool multiple);
};
