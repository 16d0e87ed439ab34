/*
 * Builds and re-texts the settings page: a hidden save-failure banner above a column of sections.
 * render empties the column and rebuilds it, always adding the general section, then analytics,
 * custom and accessibility sections when configured. It records the rows, sections and buttons it
 * will later re-text. refreshLocalization changes only texts, the analytics switch state and the
 * permission buttons' titles, all in place. The host's custom view survives renders unless
 * recreation is asked for. Write failures reported by the settings store reach the banner through
 * a queued call on the page's thread.
 */
#include "ModSettingsPageView.h"

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Content/ContentPanelView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Content/SettingsRowView.h>
#include <CoreUI/Content/SettingsSectionView.h>
#include <CoreUI/Content/Switch.h>
#include <CoreUI/Content/ToggleView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Pages/CustomContent.h>
#include <CoreUI/Pages/FormSectionView.h>
#include <CoreUI/Pickers/AppearancePickerView.h>
#include <CoreUI/Pickers/LanguagePickerView.h>
#include <CoreUI/Pickers/TextSizePickerView.h>
#include <CoreUI/Symbols/SymbolTable.h>

using CorvaneCoreUI::StackLayout;
using ModSettingsL10n::Key;

namespace {

// Decides which of the host's two permission actions a button runs.
enum class PermissionEffect { requestPermission, openSystemSettings };

// identifier is both the button's object name and its key in m_accessibilityButtons, which is how
// refreshLocalization finds the button again.
struct PermissionButton
{
    Key title;
    QString identifier;
    QZButtonRole role;
    PermissionEffect effect;
};

struct PermissionPresentation
{
    QString title;
    QString detail;
    QString symbolName;
    std::vector<PermissionButton> buttons;
};

// Checking has no buttons. Required offers request and open-settings buttons. Granted offers only
// manage, which also opens system settings. Titles come from the table, while the details come
// from the host's configuration, resolved against the snapshot.
PermissionPresentation permissionPresentation(const ModSettingsAccessibilityConfiguration &configuration,
                                              ModSettingsAccessibilityStatus status,
                                              const QZLocalizationSnapshot &snapshot, const QZLocalizationTable &table)
{
    const auto text = [&table](Key key) { return ModSettingsL10n::resolve(table, key); };
    switch (status) {
    case ModSettingsAccessibilityStatus::checking:
        return {text(Key::accessibilityChecking),
                text(Key::accessibilityCheckingDetail),
                QZSymbolName(u"ellipsis.shield.fill"),
                {}};
    case ModSettingsAccessibilityStatus::required:
        return {text(Key::accessibilityRequired),
                configuration.requiredDetail.resolve(snapshot),
                QZSymbolName(u"exclamationmark.shield.fill"),
                {{Key::requestPermission, QStringLiteral("ModSettings.Accessibility.Request"), QZButtonRole::primary,
                  PermissionEffect::requestPermission},
                 {Key::openSystemSettings, QStringLiteral("ModSettings.Accessibility.OpenSystemSettings"),
                  QZButtonRole::secondary, PermissionEffect::openSystemSettings}}};
    case ModSettingsAccessibilityStatus::granted:
        return {text(Key::accessibilityGranted),
                configuration.grantedDetail.resolve(snapshot),
                QZSymbolName(u"checkmark.shield.fill"),
                {{Key::managePermission, QStringLiteral("ModSettings.Accessibility.Manage"), QZButtonRole::secondary,
                  PermissionEffect::openSystemSettings}}};
    }
    // Reached only for a status value outside the three named ones, and gives an empty
    // presentation with no buttons.
    return {};
}

QZInlineStatusBannerContent saveFailureContent(const QString &message)
{
    // The banner content carries only the error style and the message. Both other fields are
    // empty.
    return {QZInlineStatusBannerStyle::error, std::nullopt, message, std::nullopt};
}

StackLayout *columnLayout(QWidget *view)
{
    auto *layout = new StackLayout(Qt::Vertical, view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setStackAlignment(StackLayout::Alignment::fill);
    // The spacing between sections comes from the current design's form content spacing, rounded
    // to whole pixels.
    layout->setSpacing(qRound(QZUIDesign::current().component().form.contentSpacing));
    return layout;
}

} // namespace

ModSettingsPageView::ModSettingsPageView(std::shared_ptr<QZLocalizationCenter> localizationCenter,
                                         QZAppearanceCenter &appearanceCenter, QZTextSizeCenter &textSizeCenter,
                                         const std::shared_ptr<BaseDefaults::UserDefaults> &settingsStore)
    : m_localizationCenter(std::move(localizationCenter))
    , m_appearanceCenter(appearanceCenter)
    , m_textSizeCenter(textSizeCenter)
    , m_table(ModSettingsL10n::table(m_localizationCenter))
{
    setObjectName(QStringLiteral("ModSettings.Content"));
    // The banner starts hidden. Dismissing it only hides it, so the same banner can be shown again
    // on the next failure.
    m_saveFailureBanner = new QZInlineStatusBanner(saveFailureContent(text(Key::settingsNotSaved)), nullptr, true);
    m_saveFailureBanner->setObjectName(QStringLiteral("ModSettings.SaveFailure"));
    m_saveFailureBanner->hide();
    m_saveFailureBanner->setOnDismiss([banner = m_saveFailureBanner] { banner->hide(); });
    m_sectionsStack = new QWidget;
    m_sectionsStack->setObjectName(QStringLiteral("ModSettings.Sections"));
    m_sectionsLayout = columnLayout(m_sectionsStack);
    StackLayout *column = columnLayout(this);
    column->addWidget(m_saveFailureBanner);
    column->addWidget(m_sectionsStack);
    // The store tells on the thread that wrote; the page shows it on its own.
    m_writeFailures = settingsStore->observeWriteFailures([this](const QString &) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_saveFailureBanner->update(saveFailureContent(text(Key::settingsNotSaved)),
                                            QZInlineStatusBannerAnnouncementPolicy::high);
                m_saveFailureBanner->show();
            },
            Qt::QueuedConnection);
    });
}

ModSettingsPageView::~ModSettingsPageView() = default;

QString ModSettingsPageView::text(Key key) const
{
    return ModSettingsL10n::resolve(m_table, key);
}

QWidget *ModSettingsPageView::preferredFirstResponder() const
{
    // This stays null until the first render has built the language picker.
    return m_languagePicker ? m_languagePicker->preferredFirstResponder() : nullptr;
}

void ModSettingsPageView::render(const ModSettingsConfiguration &configuration, ModSettingsAccessibilityStatus status,
                                 bool recreateCustomContent, const PermissionActions &actions)
{
    // One snapshot serves the whole render, so every resolved text uses the same language.
    const QZLocalizationSnapshot snapshot = m_localizationCenter->snapshot();
    // The custom view is moved onto the page before the sections are deleted. Otherwise it would
    // be destroyed with the panel that holds it and could not be reused below.
    if (m_customContentView)
        m_customContentView->setParent(this);
    // Takes items from the front until the layout is empty, deleting each section widget and each
    // layout item.
    while (QLayoutItem *item = m_sectionsLayout->takeAt(0)) {
        if (QWidget *section = item->widget())
            delete section;
        delete item;
    }
    // These buttons belonged to the sections just deleted. Fresh ones are recorded when the
    // accessibility section is rebuilt.
    m_accessibilityButtons.clear();

    // The section order is fixed: general, analytics, custom, accessibility. Each optional section
    // is added only when configured and built.
    m_sectionsLayout->addWidget(makeGeneralSection());
    if (configuration.analytics)
        m_sectionsLayout->addWidget(makeAnalyticsSection(*configuration.analytics));
    if (QZFormSectionView *custom = makeCustomSection(configuration, snapshot, recreateCustomContent))
        m_sectionsLayout->addWidget(custom);
    if (configuration.accessibility)
        m_sectionsLayout->addWidget(makeAccessibilitySection(*configuration.accessibility, status, snapshot, actions));
}

QZSettingsSectionView *ModSettingsPageView::makeGeneralSection()
{
    // New pickers are made on each render, because the old ones were deleted with the previous
    // general section.
    auto *languagePicker = new QZLanguagePickerView(m_localizationCenter, false);
    languagePicker->setObjectName(QStringLiteral("ModSettings.LanguagePicker"));
    auto *appearancePicker = new QZAppearancePickerView(m_appearanceCenter, m_localizationCenter, false);
    appearancePicker->setObjectName(QStringLiteral("ModSettings.AppearancePicker"));
    auto *textSizePicker = new QZTextSizePickerView(m_textSizeCenter, m_localizationCenter, false);
    textSizePicker->setObjectName(QStringLiteral("ModSettings.TextSizePicker"));

    const auto row = [this](Key title, const QString &symbol, const char *identifier, QWidget *picker) {
        auto *view = new QZSettingsRowView(text(title), QString(), symbol, QZSymbolTone::standard, picker);
        view->setObjectName(QString::fromLatin1(identifier));
        return view;
    };
    m_languageRow = row(Key::language, QZSymbolName(u"globe"), "ModSettings.LanguageRow", languagePicker);
    m_appearanceRow =
        row(Key::appearance, QZSymbolName(u"circle.lefthalf.filled"), "ModSettings.AppearanceRow", appearancePicker);
    m_textSizeRow = row(Key::textSize, QZSymbolName(u"textformat.size"), "ModSettings.TextSizeRow", textSizePicker);
    auto *section = new QZSettingsSectionView(text(Key::general), {m_languageRow, m_appearanceRow, m_textSizeRow},
                                              QZContentPanelStyle::compactPlain);
    section->setObjectName(QStringLiteral("ModSettings.GeneralSection"));
    // The section, rows and language picker are kept so refreshLocalization and
    // preferredFirstResponder can reach them without a rebuild.
    m_generalSection = section;
    m_languagePicker = languagePicker;
    return section;
}

QZSettingsSectionView *ModSettingsPageView::makeAnalyticsSection(const QZAnalyticsPreferenceBinding &binding)
{
    auto *toggle = new QZToggleView(QString(), binding.isEnabled(), std::nullopt);
    toggle->setObjectName(QStringLiteral("ModSettings.AnalyticsToggle"));
    // Each change of the toggle goes straight to the binding's setter.
    toggle->onChange = binding.setEnabled;
    QZSwitch *control = toggle->preferredFirstResponder();
    control->setObjectName(QStringLiteral("ModSettings.AnalyticsSwitch"));
    // The toggle's own label is empty, so the switch is given the row's title and detail for
    // accessibility.
    control->setAccessibleName(text(Key::shareProductUsageData));
    control->setAccessibleDescription(text(Key::shareProductUsageDataDetail));
    auto *row = new QZSettingsRowView(text(Key::shareProductUsageData), text(Key::shareProductUsageDataDetail),
                                      QZSymbolName(u"chart.bar.xaxis"), QZSymbolTone::standard, toggle);
    row->setObjectName(QStringLiteral("ModSettings.AnalyticsRow"));
    auto *section = new QZSettingsSectionView(text(Key::privacy), {row}, QZContentPanelStyle::compactPlain);
    section->setObjectName(QStringLiteral("ModSettings.AnalyticsSection"));
    m_analyticsSection = section;
    m_analyticsRow = row;
    m_analyticsToggle = toggle;
    return section;
}

// Deletes the custom view. Deleting null does nothing, and m_customContentView, a QPointer, reads
// null afterwards. The custom section pointer is cleared too.
void ModSettingsPageView::dropCustomContent()
{
    delete m_customContentView;
    m_customSectionView = nullptr;
}

QZFormSectionView *ModSettingsPageView::makeCustomSection(const ModSettingsConfiguration &configuration,
                                                          const QZLocalizationSnapshot &snapshot, bool recreateContent)
{
    if (!configuration.customSection) {
        dropCustomContent();
        return nullptr;
    }
    const ModSettingsCustomSectionConfiguration &custom = *configuration.customSection;
    // A new view is made when recreation is asked for or when there is no view yet. Otherwise the
    // existing view is kept and re-texted.
    if (recreateContent || !m_customContentView) {
        // The new view is made before the old one is dropped, and the old one is dropped even when
        // the new one is then rejected.
        QWidget *made = custom.makeContentView();
        dropCustomContent();
        // A rejected view is deleted and the section left out. m_customContentView stays null, so
        // the next render calls the factory again.
        if (!QZCustomContent::permits(made)) {
            delete made;
            return nullptr;
        }
        m_customContentView = made;
        // The page holds the view between renders, which lets render move it out of a section
        // before deleting that section.
        made->setParent(this);
    }
    custom.updateContentView(m_customContentView, snapshot);
    auto *panel = new QZContentPanelView({m_customContentView.data()}, QZContentPanelStyle::compactPlain);
    panel->setObjectName(QStringLiteral("ModSettings.CustomPanel"));
    // Changing a widget's parent hides it in Qt, so the view must be shown again after it is
    // placed in the new panel.
    m_customContentView->show();
    auto *section = new QZFormSectionView(custom.title.resolve(snapshot), {panel});
    section->setObjectName(QStringLiteral("ModSettings.CustomSection"));
    m_customSectionView = section;
    return section;
}

QZSettingsSectionView *ModSettingsPageView::makeAccessibilitySection(
    const ModSettingsAccessibilityConfiguration &configuration, ModSettingsAccessibilityStatus status,
    const QZLocalizationSnapshot &snapshot, const PermissionActions &actions)
{
    const PermissionPresentation presentation = permissionPresentation(configuration, status, snapshot, m_table);
    QWidget *accessory = nullptr;
    if (!presentation.buttons.empty()) {
        accessory = new QWidget;
        auto *buttons = new StackLayout(Qt::Horizontal, accessory);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setStackAlignment(StackLayout::Alignment::center);
        buttons->setSpacing(qRound(QZUIDesign::current().atom().layout.compact));
        for (const PermissionButton &description : presentation.buttons) {
            auto *button = new QZButton(text(description.title), std::nullopt, description.role);
            button->setObjectName(description.identifier);
            // The lambda below copies the chosen function, so the button does not depend on
            // actions outliving this call.
            const std::function<void()> &action = description.effect == PermissionEffect::openSystemSettings
                                                      ? actions.openSystemSettings
                                                      : actions.requestPermission;
            // The button is the connection's context, so the connection ends when the button is
            // destroyed.
            QObject::connect(button, &QPushButton::clicked, button, [action] { action(); });
            buttons->addWidget(button);
            // Recorded by identifier, so refreshLocalization can re-title the same button later.
            m_accessibilityButtons.insert(description.identifier, button);
        }
    }
    auto *row = new QZSettingsRowView(presentation.title, presentation.detail, presentation.symbolName,
                                      QZSymbolTone::standard, accessory);
    row->setObjectName(QStringLiteral("ModSettings.AccessibilityRow"));
    auto *section = new QZSettingsSectionView(text(Key::permissions), {row}, QZContentPanelStyle::compactPlain);
    section->setObjectName(QStringLiteral("ModSettings.AccessibilitySection"));
    m_accessibilitySection = section;
    m_accessibilityRow = row;
    return section;
}

void ModSettingsPageView::refreshLocalization(const ModSettingsConfiguration &configuration,
                                              ModSettingsAccessibilityStatus status)
{
    const QZLocalizationSnapshot snapshot = m_localizationCenter->snapshot();
    // The banner is re-texted even while it is hidden, so it shows the current language when it
    // next appears.
    m_saveFailureBanner->update(saveFailureContent(text(Key::settingsNotSaved)));
    if (m_generalSection)
        m_generalSection->updateTitle(text(Key::general));
    // Any of the rows can still be null before the first render, so each is checked before use.
    for (const auto &[row, key] : {std::pair{m_languageRow, Key::language}, std::pair{m_appearanceRow, Key::appearance},
                                   std::pair{m_textSizeRow, Key::textSize}}) {
        if (row)
            row->update(text(key), QString());
    }
    if (configuration.analytics) {
        if (m_analyticsSection)
            m_analyticsSection->updateTitle(text(Key::privacy));
        if (m_analyticsRow)
            m_analyticsRow->update(text(Key::shareProductUsageData), text(Key::shareProductUsageDataDetail));
        if (m_analyticsToggle) {
            // The switch is set back to the binding's current value, which may have changed
            // outside the page.
            m_analyticsToggle->setOn(configuration.analytics->isEnabled());
            QZSwitch *control = m_analyticsToggle->preferredFirstResponder();
            control->setAccessibleName(text(Key::shareProductUsageData));
            control->setAccessibleDescription(text(Key::shareProductUsageDataDetail));
        }
    }
    // The custom section is re-texted only when a view and a section both exist. A rejected or
    // absent view has nothing to update.
    if (configuration.customSection && m_customContentView && m_customSectionView) {
        configuration.customSection->updateContentView(m_customContentView, snapshot);
        m_customSectionView->updateTitle(configuration.customSection->title.resolve(snapshot));
    }
    // Only buttons made at the last render are re-titled. A status that needs a different set of
    // buttons must go through render to add or remove them.
    if (configuration.accessibility && m_accessibilitySection && m_accessibilityRow) {
        const PermissionPresentation presentation =
            permissionPresentation(*configuration.accessibility, status, snapshot, m_table);
        m_accessibilitySection->updateTitle(text(Key::permissions));
        m_accessibilityRow->update(presentation.title, presentation.detail);
        for (const PermissionButton &description : presentation.buttons) {
            // value gives a null QPointer for an unknown identifier or a destroyed button, and
            // such entries are skipped.
            if (const QPointer<QZButton> button = m_accessibilityButtons.value(description.identifier))
                button->update(text(description.title));
        }
    }
}
