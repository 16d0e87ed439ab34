// The kit's content components: banners, settings rows and sections, panels and cards, identity summaries, choice
// controls and value displays. Each scene also renders with increased contrast on.

#include <QHBoxLayout>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/ChoiceCardView.h>
#include <CoreUI/Content/ContentPanelView.h>
#include <CoreUI/Content/CopyableValueRow.h>
#include <CoreUI/Content/DisclosureRow.h>
#include <CoreUI/Content/HeroHeaderView.h>
#include <CoreUI/Content/IdentitySummaryView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Content/NavigationRow.h>
#include <CoreUI/Content/NumericStepper.h>
#include <CoreUI/Content/PageActionGroup.h>
#include <CoreUI/Content/ProgressView.h>
#include <CoreUI/Content/RadioGroup.h>
#include <CoreUI/Content/SettingsRowView.h>
#include <CoreUI/Content/SettingsSectionView.h>
#include <CoreUI/Content/StatusBadge.h>
#include <CoreUI/Content/StatusLineView.h>
#include <CoreUI/Content/ToggleView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;

namespace {

// Builds six pages of the kit's content views and registers them through withIncreasedContrast.
// Each page is a ScenePage with a heading, and its views are stacked in the page's rows. Every
// page function creates its views with new and hands them to the page, and no function keeps a
// pointer after it returns. row lays several views side by side for the pages that compare
// variants. Ordinary samples sit next to empty, long, disabled and error cases, and each style,
// tone and density passed to a constructor gets its own sample.
QWidget *row(std::initializer_list<QWidget *> views)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    // Zero margins keep a row flush with the page's other widgets.
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding to a layout that is set on holder reparents each view to holder, so the one widget
    // returned carries them all.
    for (QWidget *view : views)
        layout->addWidget(view);
    // The trailing stretch takes the spare width, so the views keep their natural size at the left
    // instead of spreading out.
    layout->addStretch();
    return holder;
}

std::unique_ptr<QWidget> banners()
{
    using Style = QZInlineStatusBannerStyle;
    auto page = std::make_unique<ScenePage>(QStringLiteral("Inline status banner"));
    // One banner per style. Info has a title and detail, warning has detail and an action title,
    // error has title and detail, and success has detail only.
    page->addWidget(
        new QZInlineStatusBanner({Style::info, QStringLiteral("Scan in progress"),
                                  QStringLiteral("New applications appear as they are found."), std::nullopt}));
    // The warning banner carries an action title. It passes true in the third argument, where the
    // success banner passes false and the others leave it out.
    auto *warning = new QZInlineStatusBanner(
        {Style::warning, std::nullopt,
         QStringLiteral("Three icons could not be read and keep their previous look until the next scan."),
         QStringLiteral("Show Details")},
        nullptr, true);
    // Both handlers are empty lambdas: the banner is given handlers, but clicking does nothing.
    warning->setOnAction([] {});
    warning->setOnDismiss([] {});
    page->addWidget(warning);
    auto *details = new QZTextLabel(QStringLiteral("Finder.app, Notes.app, Preview.app"),
                                    QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::muted));
    // The details label is passed as the banner's supplementary view, and setSupplementaryVisible
    // shows it open in the picture.
    auto *error = new QZInlineStatusBanner({Style::error, QStringLiteral("Could not save the Dock"),
                                            QStringLiteral("The preferences file is read-only."), std::nullopt},
                                           details);
    error->setSupplementaryVisible(true);
    page->addWidget(error);
    // Success passes the transparent surface style, where the others keep the constructor's
    // default.
    page->addWidget(
        new QZInlineStatusBanner({Style::success, std::nullopt, QStringLiteral("Profile applied."), std::nullopt},
                                 nullptr, false, QZInlineStatusBannerSurfaceStyle::transparent));
    return page;
}

std::unique_ptr<QWidget> settings()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Settings rows and sections"));
    // The toggle is made first so that it can be passed as the first row's trailing control. It
    // starts on.
    auto *toggle = new QZToggleView(QString(), true, std::nullopt);
    // The first section mixes three rows. One has detail, symbol and accessory. One has an empty
    // detail and a symbol only. One has a long detail. The symbols use accent and destructive
    // tones.
    page->addWidget(new QZSettingsSectionView(
        QStringLiteral("General"),
        {new QZSettingsRowView(QStringLiteral("Launch at login"), QStringLiteral("Start with your session."),
                               QZSymbolName(u"info.circle.fill"), QZSymbolTone::accent, toggle),
         new QZSettingsRowView(QStringLiteral("Scan folders"), QString(), QZSymbolName(u"magnifyingglass")),
         new QZSettingsRowView(QStringLiteral("Icon cache"),
                               QStringLiteral("Cached icons are kept for faster start-up and rebuilt when an "
                                              "application changes."),
                               QZSymbolName(u"trash"), QZSymbolTone::destructive)}));
    // Same row type with the grouped panel style passed, next to the section above that leaves the
    // style out.
    page->addWidget(new QZSettingsSectionView(
        QStringLiteral("Grouped"),
        {new QZSettingsRowView(QStringLiteral("Appearance"), QStringLiteral("Follows the system")),
         new QZSettingsRowView(QStringLiteral("Text size"), QStringLiteral("Standard"))},
        QZContentPanelStyle::grouped));
    page->addCaption(QStringLiteral("Navigation rows"));
    page->addWidget(new QZNavigationRow(QStringLiteral("Advanced settings")));
    // A disabled navigation row sits under the enabled one, so both states appear.
    auto *disabled = new QZNavigationRow(QStringLiteral("Unavailable"));
    disabled->setEnabled(false);
    page->addWidget(disabled);
    return page;
}

std::unique_ptr<QWidget> panels()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Panels, headers and cards"));
    // One header leaves the alignment out. The next passes leading alignment with an empty
    // subtitle.
    page->addWidget(new QZHeroHeaderView(QStringLiteral("Welcome to Berthix"),
                                         QStringLiteral("Arrange your Dock in profiles and switch between them.")));
    page->addWidget(new QZHeroHeaderView(QStringLiteral("Leading header"), QString(), QZHeroHeaderAlignment::leading));
    const QZTextAtomStyle body = QZUIDesign::current().atom().text.style(QZTextRole::body);
    // Each style gets the same contents, so the three panels differ only in style. The contents
    // are a success line, a long warning line and a plain label.
    for (QZContentPanelStyle style :
         {QZContentPanelStyle::grouped, QZContentPanelStyle::compactElevated, QZContentPanelStyle::elevated}) {
        page->addWidget(new QZContentPanelView(
            {new QZStatusLineView(QStringLiteral("Synced a minute ago"), QZStatusTone::success),
             new QZStatusLineView(QStringLiteral("Two applications could not be found in the scan folders and are "
                                                 "shown greyed out until they return."),
                                  QZStatusTone::warning),
             new QZTextLabel(QStringLiteral("A panel of views in a column."), body)},
            style));
    }
    // Three choice cards side by side. One is updated with true. One is made in compact density
    // and not updated. One is updated with both arguments false.
    auto *selected = new QZChoiceCardView(new QZTextLabel(QStringLiteral("Glass"), body), QStringLiteral("Glass"));
    selected->update(true);
    auto *compact = new QZChoiceCardView(new QZTextLabel(QStringLiteral("Flat"), body), QStringLiteral("Flat"),
                                         QZChoiceCardDensity::compact);
    auto *inert = new QZChoiceCardView(new QZTextLabel(QStringLiteral("Locked"), body), QStringLiteral("Locked"));
    inert->update(false, false);
    page->addWidget(row({selected, compact, inert}));
    // Continue uses the default role. Not Now is secondary and is added with false as the second
    // argument.
    auto *actions = new QZPageActionGroup;
    actions->addAction(new QZButton(QStringLiteral("Continue"), std::nullopt));
    actions->addAction(new QZButton(QStringLiteral("Not Now"), std::nullopt, QZButtonRole::secondary), false);
    page->addWidget(actions);
    return page;
}

std::unique_ptr<QWidget> identities()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Identity summary"));
    // A long address as the name, with success tone and initials but no picture.
    auto *standard = new QZIdentitySummaryView;
    standard->update(QStringLiteral("ada.lovelace.analytical.engine@example.com"), QStringLiteral("Signed in"),
                     QStringLiteral("ada"), std::nullopt, QZStatusTone::success);
    page->addWidget(standard);
    // Passes neither initials nor a picture, with neutral tone.
    auto *symbol = new QZIdentitySummaryView;
    symbol->update(QStringLiteral("Not signed in"), QStringLiteral("Sign in to sync your profiles."), std::nullopt,
                   std::nullopt, QZStatusTone::neutral);
    page->addWidget(symbol);
    // Compact density with a trailing button, and both initials and a picture, in warning tone.
    auto *compact =
        new QZIdentitySummaryView(QZIdentitySummaryDensity::compact,
                                  new QZButton(QStringLiteral("Account"), std::nullopt, QZButtonRole::secondary));
    // A 64 by 64 pixmap filled with one colour is passed as the picture.
    QPixmap picture(64, 64);
    picture.fill(QColor(0x4a, 0x90, 0xd9));
    compact->update(QStringLiteral("Grace Hopper"), QStringLiteral("Session expires soon"), QStringLiteral("g"),
                    picture, QZStatusTone::warning);
    page->addWidget(compact);
    return page;
}

std::unique_ptr<QWidget> choices()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Choice controls"));
    // One option list feeds the pop-up, segmented and radio controls. Each selects a different
    // value (recent, name, kind), so each control shows its selection on a different item.
    const QList<QZSelectionOption> sorts{{QStringLiteral("name"), QStringLiteral("Name")},
                                         {QStringLiteral("recent"), QStringLiteral("Recently used")},
                                         {QStringLiteral("kind"), QStringLiteral("Kind")}};
    page->addWidget(new QZCheckboxView(QStringLiteral("Show running applications only"), true,
                                       QStringLiteral("Applications that are not running are hidden from the grid.")));
    // Unchecked, with no detail and false as the fourth argument, next to the checked sample with
    // detail above.
    page->addWidget(new QZCheckboxView(QStringLiteral("Disabled"), false, std::nullopt, false));
    page->addWidget(new QZToggleView(QStringLiteral("Share anonymous usage data"), true,
                                     QStringLiteral("Helps find problems. Nothing personal is sent.")));
    page->addWidget(new QZToggleView(QStringLiteral("Off"), false, std::nullopt));
    page->addWidget(new QZDisclosureRow(QStringLiteral("Include diagnostics"), false,
                                        QStringLiteral("Attach recent logs to the report.")));
    page->addWidget(new QZPopupSelector(QStringLiteral("Sort by"), sorts, QStringLiteral("recent"), std::nullopt));
    page->addWidget(new QZSegmentedSelector(QStringLiteral("Mode"), sorts, QStringLiteral("name"), std::nullopt));
    page->addWidget(new QZRadioGroup(QStringLiteral("Grid density"), sorts, QStringLiteral("kind"),
                                     QStringLiteral("How many icons fit in a row.")));
    // Value 6 within 2 to 12 in steps of 1, with a hint, in the normal input state.
    page->addWidget(new QZNumericStepper(QStringLiteral("Columns"), 6, 2, 12, 1, QStringLiteral("Between 2 and 12."),
                                         QZInputState::normal()));
    // 1.25 lies within 0.5 to 2 on the 0.25 grid (0.5, 0.75, 1, 1.25, …). The error state carries
    // its own message.
    page->addWidget(new QZNumericStepper(QStringLiteral("Icon scale"), 1.25, 0.5, 2, 0.25, std::nullopt,
                                         QZInputState::error(QStringLiteral("Too large for this display."))));
    return page;
}

std::unique_ptr<QWidget> valueDisplays()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Status and value displays"));
    // The first badge passes no tone, then come info, success, warning and destructive, so the
    // default tone sits next to each explicit one.
    page->addWidget(
        row({new QZStatusBadge(QStringLiteral("Beta")), new QZStatusBadge(QStringLiteral("Info"), QZStatusTone::info),
             new QZStatusBadge(QStringLiteral("Active"), QZStatusTone::success),
             new QZStatusBadge(QStringLiteral("Expiring"), QZStatusTone::warning),
             new QZStatusBadge(QStringLiteral("Failed"), QZStatusTone::destructive)}));
    // A long value and, below it, an empty one show both ends of what the row has to fit.
    page->addWidget(new QZCopyableValueRow(QStringLiteral("Device ID"),
                                           QStringLiteral("5C2E8A41-7F3B-4D19-9A66-0E1B2C3D4E5F-long-suffix"),
                                           QStringLiteral("Copy")));
    page->addWidget(new QZCopyableValueRow(QStringLiteral("Empty"), QString(), QStringLiteral("Copy")));
    // A determinate bar at 3 of 4 with detail, next to an indeterminate one with no detail.
    page->addWidget(new QZProgressView(QStringLiteral("Uploading report"), QZProgressView::Determinate{3, 4},
                                       QStringLiteral("3 of 4 files")));
    page->addWidget(
        new QZProgressView(QStringLiteral("Waiting for the server"), QZProgressView::Indeterminate{}, std::nullopt));
    return page;
}

// Six scenes, each name bound to its page function.
const QZScreenshotSceneRegistration scenes{CoreUIScenes::withIncreasedContrast({
    {QStringLiteral("content-banners"), banners},
    {QStringLiteral("content-settings"), settings},
    {QStringLiteral("content-panels"), panels},
    {QStringLiteral("content-identity"), identities},
    {QStringLiteral("content-choices"), choices},
    {QStringLiteral("content-value-displays"), valueDisplays},
})};

} // namespace
