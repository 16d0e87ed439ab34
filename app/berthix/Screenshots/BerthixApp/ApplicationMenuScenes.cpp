// Scenes of the application menu for the screenshot program: a window carrying the menu bar, with its File and Help
// menus laid open beside each other as a user sees them, their items enabled as they are while a layout is edited.

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <BerthixApp/Commands/BerthixCommandCenter.h>
#include <BerthixApp/Menu/BerthixApplicationMenu.h>

namespace {

// The host as the menus see it while a profile's layout is being edited.
class EditingHost final : public BerthixCommandTarget
{
public:
    explicit EditingHost(QWidget *window)
        : m_window(window)
    {
    }
    std::optional<BerthixCommandAvailability> commandAvailability() const override
    {
        BerthixCommandAvailability availability;
        availability.canEditLayout = availability.canCancelEditing = true;
        return availability;
    }
    std::optional<BerthixUpdateFlags> updateFlags() const override { return BerthixUpdateFlags{true, false}; }
    void perform(BerthixMenuAction) override {}
    QWidget *mainWindow() const override { return m_window; }
    QList<QWidget *> menuWindows() const override { return {m_window}; }

private:
    QWidget *m_window;
};

class ApplicationMenuScene final : public QWidget
{
public:
    ApplicationMenuScene()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *menus = new QHBoxLayout;
        menus->setContentsMargins(16, 8, 16, 16);
        layout->addLayout(menus);
        m_center.configure(m_host, false);
        m_menu.install(m_center.catalog(), false);
        for (int index : {1, 5}) {
            QMenu *menu = m_menu.menus().at(index);
            Q_EMIT menu->aboutToShow();
            // The open menu, drawn in place as its popup draws it.
            auto *shown = new QMenu(menu->title(), this);
            shown->setWindowFlags(Qt::Widget);
            shown->addActions(menu->actions());
            menus->addWidget(shown, 0, Qt::AlignTop);
        }
        menus->addStretch(1);
        setMinimumSize(720, 360);
    }

private:
    std::shared_ptr<EditingHost> m_host = std::make_shared<EditingHost>(this);
    BerthixCommandCenter m_center;
    BerthixApplicationMenu m_menu{m_host};
};

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("application-menu"), [] { return std::make_unique<ApplicationMenuScene>(); }},
}};

} // namespace
