#pragma once

#include <QPushButton>

// A push button that knows when the pointer is over it and tells subclasses of every change of hover, press,
// enabled state, appearance and design through one hook.
class QZStateAwareButton : public QPushButton
{
public:
    bool isPointerHovered() const { return m_pointerHovered; }

protected:
    explicit QZStateAwareButton(QWidget *parent = nullptr);

    // Does nothing here.
    virtual void buttonInteractionStateDidChange();

    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_pointerHovered = false;
    bool m_shownDown = false;
};
