// The About page as the product configures it: its own facts and legal documents under the product's icon, the one
// the desktop entry installs.

#include <BerthixApp/Host/BerthixApplicationHost.h>
#include <BerthixApp/Host/BerthixProductIcon.h>
#include <BerthixApp/Support/BerthixSecondaryPageInputFactory.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>
#include <ModAbout/ModAboutBundle.h>
#include <ModAbout/ModAboutSurfaceController.h>
#include <ModAbout/ModAboutURLOpening.h>

#include <QVBoxLayout>

namespace {

namespace Inputs = BerthixSecondaryPageInputFactory;

// The page's own view, as the support window's About section holds it.
class AboutScene final : public QWidget
{
public:
    AboutScene()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page->contentView());
        setFixedSize(720, 480);
    }

private:
    const QString m_resources = BerthixApplicationHost::Seams::live().applicationResources;
    ModAboutSurfaceController m_about{
        Inputs::aboutInformation(m_resources), [] { return QStringLiteral("About"); }, BerthixProductIcon::icon(),
        ModAboutLegalContent::bundled(ModAboutBundle(m_resources), Inputs::legalLinksResource),
        std::make_shared<ModAboutWorkspaceURLOpener>()};
    std::shared_ptr<QZPage> m_page = m_about.makeRootPage();
};

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("application-about"), [] { return std::make_unique<AboutScene>(); }},
}};

} // namespace
