#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

namespace CorvaneCoreUI {
class WindowKeyMonitor;
}

// The main window's root view: Escape without a modifier, anywhere in the window, goes to `onEscape` and no further
// (also when no handler is set). It takes the key through a window key monitor made when the view is first shown in
// its window; a blocking overlay's monitor, made later, sees the keys before it, and a sheet's keys go to the sheet's
// own window, so both take Escape first.
class BerthixMainPageHostView final : public QWidget
{
public:
    explicit BerthixMainPageHostView(QWidget *parent = nullptr);
    ~BerthixMainPageHostView() override;

    std::function<void()> onEscape;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<CorvaneCoreUI::WindowKeyMonitor> m_escapeMonitor;
};
