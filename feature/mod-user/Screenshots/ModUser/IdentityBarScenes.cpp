// Scenes of the identity bar for the screenshot program: signed in, and with its popover of actions open.

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <CoreUI/Presentation/ActionPopover.h>
#include <ModUser/ModUserIdentityBarView.h>

namespace {

constexpr int margin = 16;
constexpr int barWidth = 300;

std::vector<ModUserIdentityActionDescriptor> identityActions()
{
    return {
        {QStringLiteral("account"), [] { return QStringLiteral("Account"); }, QStringLiteral("person.crop.circle"),
         std::nullopt},
        {QStringLiteral("settings"), [] { return QStringLiteral("Settings"); }, QStringLiteral("gearshape"),
         std::nullopt},
        {QStringLiteral("feedback"), [] { return QStringLiteral("Feedback"); },
         QStringLiteral("exclamationmark.bubble"), std::nullopt},
        {QStringLiteral("quit"), [] { return QStringLiteral("Quit Berthix"); }, QStringLiteral("power"), std::nullopt}};
}

// The bar over a page-coloured ground; with the popover open, its popup is laid under the bar as it would appear.
class IdentityBarScene final : public QWidget
{
public:
    IdentityBarScene(const ModUserIdentityPresentation &presentation, bool opensPopover)
        : m_bar(new ModUserIdentityBarView(
            identityActions(), QStringLiteral("Account"), QStringLiteral("Account actions"),
            QStringLiteral("BerthixIdentityBar"), [](const QString &) {},
            ModUserAvatarLoader(std::make_shared<QZURLSessionHTTPClient>())))
    {
        m_bar->setParent(this);
        m_bar->setGeometry(margin, margin, barWidth, ModUserIdentityBarView::height);
        m_bar->update(presentation);
        int height = ModUserIdentityBarView::height + 2 * margin;
        if (opensPopover) {
            m_bar->actionPopover()->show(m_bar, Qt::BottomEdge, false);
            QWidget *popup = m_bar->actionPopover()->popup();
            popup->setParent(this, Qt::Widget);
            popup->move(margin, margin + ModUserIdentityBarView::height + 4);
            popup->show();
            // Taking the popup into the scene hid it for a moment: the bar restyles for the popover shown.
            QEvent restyle(QEvent::StyleChange);
            QCoreApplication::sendEvent(m_bar, &restyle);
            height = popup->geometry().bottom() + margin;
        }
        setFixedSize(barWidth + 2 * margin, height);
    }

private:
    ModUserIdentityBarView *m_bar;
};

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("identity-bar-signed-in"),
     [] {
         return std::make_unique<IdentityBarScene>(
             ModUserIdentityPresentation(QStringLiteral("Ada Lovelace"), QStringLiteral("Signed in"),
                                         QZStatusTone::success, std::nullopt),
             false);
     }},
    {QStringLiteral("identity-bar-popover"),
     [] {
         return std::make_unique<IdentityBarScene>(
             ModUserIdentityPresentation(QStringLiteral("Sign In"), QStringLiteral("Not signed in"),
                                         QZStatusTone::warning, std::nullopt),
             true);
     }},
}};

} // namespace
