#include "StatusItemBackend.h"

#include <QCursor>
#include <QMenu>

namespace {

class SystemTrayStatusItem final : public QZStatusItemBackend
{
public:
    explicit SystemTrayStatusItem(ClickHandler onClick)
    {
        // Qt reports the context click as an activation of its own; the menu is popped up per click by the
        // controller and never attached, so the tray shows no stale menu of its own.
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon,
                         [onClick = std::move(onClick)](QSystemTrayIcon::ActivationReason reason) {
                             onClick(statusItemInteraction(reason));
                         });
        m_icon.show();
    }

    // Qt's tray icon carries no accessible texts; the tooltip is what assistive tools read from it.
    void show(const QIcon &icon, const QZStatusItemPresentation &presentation) override
    {
        m_icon.setIcon(icon);
        m_icon.setToolTip(presentation.toolTip);
    }

    void popUp(std::unique_ptr<QMenu> menu) override
    {
        const QRect item = m_icon.geometry();
        QMenu *shown = menu.release();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->popup(item.isValid() ? item.bottomLeft() : QCursor::pos());
    }

private:
    QSystemTrayIcon m_icon;
};

} // namespace

namespace QZStatusItemBackends {

std::unique_ptr<QZStatusItemBackend> systemTray(QZStatusItemBackend::ClickHandler onClick)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::make_unique<SystemTrayStatusItem>(std::move(onClick));
}

} // namespace QZStatusItemBackends
