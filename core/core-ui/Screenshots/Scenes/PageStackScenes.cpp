// Page-stack windows as people see them: a window with a page pushed on its root, and the sidebar window at an
// item's root and with a page pushed, each at a wide and a narrow size.

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <cmath>

namespace {

// A page whose content sits in the form column the header lines up with.
QZPageSurfaceView *formPage(const QString &lead, bool withInput)
{
    auto *page = new QZPageSurfaceView;
    const QZUIDesignTokens design = QZUIDesign::current();
    const auto form = design.component().form;
    auto *column = new QWidget;
    column->setMaximumWidth(int(std::lround(form.preferredContentWidth)));
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(int(std::lround(design.atom().layout.standard)));
    rows->addWidget(new QZTextLabel(lead, design.atom().text.style(QZTextRole::body)));
    if (withInput)
        rows->addWidget(new QZTextInputView(QStringLiteral("Profile name"), QStringLiteral("Work"), std::nullopt,
                                            QZTextInputKind::plain, QStringLiteral("Shown in the sidebar.")));
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(new QZButton(QStringLiteral("Save"), std::nullopt));
    rows->addLayout(actions);
    rows->addStretch();
    auto *outer = new QHBoxLayout(page);
    const int inset = int(std::lround(form.horizontalInset));
    outer->setContentsMargins(inset, int(std::lround(form.verticalInset)), inset, inset);
    // The column takes up to its width; what is left goes to both sides alike.
    outer->addStretch(1);
    outer->addWidget(column, 1000);
    outer->addStretch(1);
    return page;
}

std::shared_ptr<QZPage> makePage(const QString &id, const QString &title, const std::optional<QString> &subtitle,
                                 const QString &lead, bool withInput)
{
    return QZSecondaryPage::make(id, title, subtitle, formPage(lead, withInput));
}

// Holds the controller and shows its window inside itself, since the program pictures the widget it is given.
class PageStackScene final : public QWidget
{
public:
    PageStackScene(std::unique_ptr<QZPageStackWindowController> controller, QSize size)
        : m_controller(std::move(controller))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_controller->window()->setParent(this);
        layout->addWidget(m_controller->window());
        setFixedSize(size);
        m_controller->present();
    }
    ~PageStackScene() override { m_controller.reset(); }

    QZPageStackWindowController &controller() { return *m_controller; }

private:
    std::unique_ptr<QZPageStackWindowController> m_controller;
};

std::unique_ptr<QZPageStackWindowController> standalone()
{
    return std::make_unique<QZPageStackWindowController>(QStringLiteral("scene.pages"), QStringLiteral("Pages"),
                                                         [] { return true; });
}

std::unique_ptr<QWidget> pushedPage()
{
    auto controller = standalone();
    controller->setRoot(makePage(QStringLiteral("profiles"), QStringLiteral("Profiles"), std::nullopt,
                                 QStringLiteral("Choose a profile to edit."), false));
    controller->push(makePage(QStringLiteral("rename"), QStringLiteral("Rename Profile"),
                              QStringLiteral("The new name shows in the sidebar and the menu-bar item."),
                              QStringLiteral("Give the profile a name you will recognise."), true));
    return std::make_unique<PageStackScene>(std::move(controller), QSize(900, 560));
}

std::unique_ptr<QZPageStackWindowController> supportWindow()
{
    auto controller = standalone();
    auto item = [](const QString &id, const QString &title, const QString &symbol, const QString &lead) {
        return QZPageStackNavigationItem(
            id, [title] { return title; }, [symbol] { return symbol; },
            [id, title, lead](QZPageStackWindowController &) {
                return makePage(id, title, std::nullopt, lead, false);
            });
    };
    controller->configureNavigation(QZPageStackNavigationConfiguration(
        [] { return QStringLiteral("Back to Berthix"); },
        {item(QStringLiteral("settings"), QStringLiteral("Settings"), QZSymbolName(u"doc.text"),
              QStringLiteral("Language, appearance and text size.")),
         item(QStringLiteral("search"), QStringLiteral("Find Apps"), QZSymbolName(u"magnifyingglass"),
              QStringLiteral("Search the applications Berthix knows.")),
         item(QStringLiteral("export"), QStringLiteral("Export"), QZSymbolName(u"square.and.arrow.up"),
              QStringLiteral("Save a diagnostics package."))},
        QStringLiteral("settings"),
        QZPageStackNavigationFooterAction([] { return QStringLiteral("Quit Berthix"); }, QZSymbolName(u"trash"),
                                          [] {})));
    return controller;
}

std::unique_ptr<QWidget> sidebarAt(QSize size, bool pushed)
{
    auto controller = supportWindow();
    if (pushed)
        controller->push(makePage(QStringLiteral("language"), QStringLiteral("Language"),
                                  QStringLiteral("Berthix speaks the language you choose here."),
                                  QStringLiteral("Pick a language for menus and windows."), true));
    return std::make_unique<PageStackScene>(std::move(controller), size);
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("page-stack-pushed"), pushedPage},
    {QStringLiteral("page-stack-sidebar-wide"), [] { return sidebarAt(QSize(1200, 640), false); }},
    {QStringLiteral("page-stack-sidebar-pushed"), [] { return sidebarAt(QSize(1200, 640), true); }},
    {QStringLiteral("page-stack-sidebar-narrow"), [] { return sidebarAt(QSize(880, 560), true); }},
}};

} // namespace
