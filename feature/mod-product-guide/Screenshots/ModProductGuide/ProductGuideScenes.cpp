// Scenes of the product guide window for the screenshot program.

#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <CoreUI/Symbols/SymbolTable.h>
#include <ModProductGuide/ModProductGuidePresenter.h>

namespace {

// Fills ModProductGuideContent in field order: title, subtitle, principle, steps title, four steps
// with symbol names, boundaries and update note. The fixed English text keeps every screenshot the
// same.
ModProductGuideContent sampleContent()
{
    return {
        QStringLiteral("Product Guide"),
        QStringLiteral("How Berthix keeps your Dock the way you want it."),
        {QStringLiteral("Your Dock stays yours"), QStringLiteral("Berthix only changes the Dock when you switch "
                                                                 "profiles or edit one, and keeps a copy of "
                                                                 "the Dock it found so that you can always go back.")},
        QStringLiteral("Getting Started"),
        {{QStringLiteral("Make a profile"), QStringLiteral("Start from the Dock you have now."), QZSymbolName(u"plus")},
         {QStringLiteral("Arrange it"), QStringLiteral("Drag applications in, out and around."),
          QZSymbolName(u"square.grid.2x2")},
         {QStringLiteral("Switch"), QStringLiteral("Pick another profile from the sidebar or the menu bar."),
          QZSymbolName(u"dock.rectangle")},
         {QStringLiteral("Tune it"), QStringLiteral("Choose the language, appearance and text size in Settings."),
          QZSymbolName(u"gearshape")}},
        {QStringLiteral("What Berthix does not do"),
         {{QStringLiteral("It never deletes applications.")},
          {QStringLiteral("It never changes other programs' settings.")},
          {QStringLiteral("It never sends your profiles anywhere.")}}},
        {QStringLiteral("Updates"), QStringLiteral("New versions keep your profiles; the guide "
                                                   "describes the version you are running.")}};
}

// The guide window, shown inside the scene's widget.
class ProductGuideScene final : public QWidget
{
public:
    // The presenter member is built before this body runs, so its window already exists to be
    // moved into the scene.
    ProductGuideScene()
    {
        QWidget *window = m_presenter.window();
        // Reparenting hides a widget in Qt, so the window is shown again after it is placed in the
        // layout.
        window->setParent(this);
        auto *layout = new QVBoxLayout(this);
        // With no margins the window fills the scene, and the minimum size of 720 by 900 sets the
        // smallest capture.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        window->show();
        setMinimumSize(720, 900);
    }

private:
    // The configuration passes sampleContent as its provider, which the header says is asked at
    // creation and after every language change.
    ModProductGuidePresenter m_presenter{
        QStringLiteral("berthix.product-guide"), QString(), std::nullopt,
        ModProductGuideConfiguration(QStringLiteral("berthix.product-guide.root"), sampleContent), [] { return true; }};
};

// This namespace-scope object is built at start-up. It registers the name product-guide with a
// factory that builds a new scene on each call.
const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("product-guide"), [] { return std::make_unique<ProductGuideScene>(); }},
}};

} // namespace
