// Scenes of the e-mail login for the screenshot program: the login window showing the e-mail, password and
// registration arrangements, one of them under a message of the backend.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModAccount/ModAccountEmailLoginPagePresenter.h>

namespace {

using State = ModAccountEmailPromptState;

// The login window of a flow that asked for `state`, shown inside the scene's widget; the flow ends with the scene.
class LoginWindowScene final : public QWidget
{
public:
    explicit LoginWindowScene(State state)
        : m_prompt(m_presenter.prompt(QStringLiteral("Berthix"), std::move(state)))
    {
        QWidget *window = m_window.window();
        window->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        window->show();
        // About the width of the account window, whose pages keep a column of the form width.
        // The page scrolls inside its window: the scene is tall enough for the whole page.
        setMinimumSize(640, 640);
    }
    ~LoginWindowScene() override
    {
        m_presenter.loginFlowDidFinish(false);
        // The prompt's answer is delivered on a later turn: let it finish now, as nothing turns the loop afterwards.
        QCoreApplication::sendPostedEvents();
    }

private:
    QZPageStackWindowController m_window{QStringLiteral("account"), QStringLiteral("Account"), [] { return true; }};
    ModAccountEmailLoginPagePresenter m_presenter{m_window};
    QCoro::Task<ModAccountEmailPromptResult> m_prompt;
};

std::unique_ptr<QWidget> scene(State state)
{
    return std::make_unique<LoginWindowScene>(std::move(state));
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("email-login-address"),
     [] {
         return scene({State::Email{QStringLiteral("ada@example.com"), std::nullopt}});
     }},
    {QStringLiteral("email-login-password-error"),
     [] {
         return scene({State::Password{QStringLiteral("ada@example.com"), QStringLiteral("Secret_1"), true,
                                       QStringLiteral("The password is not correct.")}});
     }},
    {QStringLiteral("email-login-registration"),
     [] {
         return scene({State::Registration{{QStringLiteral("ada@example.com"), 42, 1800, 1, false, std::nullopt}}});
     }},
}};

} // namespace
