// The three page kinds with headers, sections and rows, and the comparison grid.

#include <QLineEdit>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ContentPanelView.h>
#include <CoreUI/Content/SettingsRowView.h>
#include <CoreUI/Content/SettingsSectionView.h>
#include <CoreUI/Content/ToggleView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Pages/ComparisonGridView.h>
#include <CoreUI/Pages/FormPageHeaderView.h>
#include <CoreUI/Pages/FormPageView.h>
#include <CoreUI/Pages/FormRows.h>
#include <CoreUI/Pages/FormSectionView.h>
#include <CoreUI/Pages/ReadOnlyTextArea.h>
#include <CoreUI/Pages/SecondaryPageView.h>
#include <CoreUI/Pages/WorkspacePageView.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;

namespace {

const QSize pageSize(880, 640);

QZTextLabel *bodyText(const QString &text, QZTextTone tone = QZTextTone::primary)
{
    return new QZTextLabel(text, QZUIDesign::current().atom().text.style(QZTextRole::body, tone));
}

QWidget *aboutSection()
{
    auto *version = bodyText(QStringLiteral("2.4.1 (812)"), QZTextTone::secondary);
    auto *name = new QLineEdit(QStringLiteral("Ada's MacBook Pro"));
    return new QZFormSectionView(
        QStringLiteral("This Mac"),
        {new QZFormLabeledValueRow(QStringLiteral("Version"), version),
         new QZFormLabeledValueRow(QStringLiteral("Computer name shown in shared profiles"), name),
         new QZFormContentRow(
             bodyText(QStringLiteral("Profiles stay on this computer unless you sign in to sync them."),
                      QZTextTone::secondary))});
}

QWidget *logSection()
{
    auto *log = new QZReadOnlyTextArea;
    log->setString(QStringLiteral("12:01:07 scan started\n12:01:08 412 applications found\n12:01:08 Dock written "
                                  "(3 profiles, 27 tiles)\n12:04:51 icon cache rebuilt for Safari.app"));
    log->setFixedHeight(96);
    return new QZFormSectionView(QStringLiteral("Recent activity"), {log});
}

std::unique_ptr<QWidget> formPage()
{
    auto page = std::make_unique<QZPageSurfaceView>();
    auto *form = new QZFormPageView(
        {new QZFormPageHeaderView(QStringLiteral("About"),
                                  QStringLiteral("What this copy of Berthix is and what it keeps.")),
         aboutSection(), logSection()},
        QZFormPageMetrics(std::nullopt, std::nullopt, std::nullopt, std::nullopt, QZFormPageAlignment::leading));
    form->setParent(page.get());
    page->setFixedSize(pageSize);
    form->setGeometry(QRect(QPoint(), pageSize));
    return page;
}

std::unique_ptr<QWidget> secondaryPage()
{
    auto *footer = new QZButton(QStringLiteral("Reset All Settings"), std::nullopt, QZButtonRole::destructive);
    auto page = std::make_unique<QZSecondaryPageView>(
        new QZFormPageHeaderView(QStringLiteral("Settings"),
                                 QStringLiteral("Choose how Berthix looks and when it starts. Changes apply at once.")),
        std::vector<QWidget *>{
            new QZSettingsSectionView(
                QStringLiteral("General"),
                {new QZSettingsRowView(QStringLiteral("Launch at login"), QStringLiteral("Start with your session."),
                                       std::nullopt, QZSymbolTone::standard,
                                       new QZToggleView(QString(), true, std::nullopt)),
                 new QZSettingsRowView(QStringLiteral("Check for updates"), QStringLiteral("Weekly"))},
                QZContentPanelStyle::grouped),
            aboutSection()},
        footer);
    page->setFixedSize(pageSize);
    return page;
}

std::unique_ptr<QWidget> workspacePage()
{
    auto *top = new QZFormPageHeaderView(QStringLiteral("Icon styles"),
                                         QStringLiteral("Pick a style and apply it to the applications you choose."));
    auto *content = new QZContentPanelView({bodyText(QStringLiteral("The working area fills the height between the "
                                                                    "header and the footer."))},
                                           QZContentPanelStyle::grouped);
    auto *footer = new QZButton(QStringLiteral("Apply Style"), std::nullopt);
    auto page = std::make_unique<QZWorkspacePageView>(top, content, footer);
    page->setFixedSize(pageSize);
    return page;
}

std::unique_ptr<QWidget> comparisonGrid()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Comparison grid"));
    const QZComparisonGridColumn feature{QStringLiteral("Feature"), QZComparisonGridAlignment::leading,
                                         QZComparisonGridValueTone::primary, QZTextEmphasis::medium};
    const QZComparisonGridColumn free{QStringLiteral("Free"), QZComparisonGridAlignment::center,
                                      QZComparisonGridValueTone::secondary, QZTextEmphasis::standard};
    const QZComparisonGridColumn pro{QStringLiteral("Pro"), QZComparisonGridAlignment::trailing,
                                     QZComparisonGridValueTone::success, QZTextEmphasis::strong};
    page->addWidget(QZComparisonGridView::make(
                        {feature, free, pro},
                        {{{QStringLiteral("Dock profiles"), QStringLiteral("2"), QStringLiteral("Unlimited")}},
                         {{QStringLiteral("Icon styles for every application, applied in one batch"),
                           QStringLiteral("—"), QStringLiteral("Included")}},
                         {{QStringLiteral("Sync between Macs"), QStringLiteral("—"), QStringLiteral("Included")}}})
                        .release());
    return page;
}

const QZScreenshotSceneRegistration pages{{
    {QStringLiteral("page-form"), formPage},
    {QStringLiteral("page-secondary"), secondaryPage},
    {QStringLiteral("page-workspace"), workspacePage},
}};
const QZScreenshotSceneRegistration grids{CoreUIScenes::withIncreasedContrast({
    {QStringLiteral("comparison-grid"), comparisonGrid},
})};

} // namespace
