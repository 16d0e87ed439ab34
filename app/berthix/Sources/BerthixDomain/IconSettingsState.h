#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

#include <BaseTime/QZDate.h>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockPresentationSettings.h>
#include <BerthixDomain/IconBatchState.h>
#include <BerthixDomain/IconStyle.h>
#include <BerthixDomain/PreviewComposition.h>
#include <BerthixDomain/Status.h>

// What the icon style page shows. Its coordinator owns one state and hands every new one to the page, which skips a
// state equal to the one it shows. The raw values of the three choices below are also the identifiers of the
// page's segments.

// The page's workspace: one style for all applications, or the list of applications.
enum class BerthixIconSettingsMode { globalStyle, individual };
// Whether the style preview shows the applications' own icons or those of the selected style.
enum class BerthixIconSettingsPreviewMode { system, selectedStyle };
// Which rows the list shows.
enum class BerthixIconSettingsFilter { all, customized, needsAttention };

QString toRaw(BerthixIconSettingsMode mode);
QString toRaw(BerthixIconSettingsPreviewMode mode);
QString toRaw(BerthixIconSettingsFilter filter);
// Only the exact raw values give a case.
std::optional<BerthixIconSettingsMode> berthixIconSettingsModeFromRaw(const QString &raw);
std::optional<BerthixIconSettingsPreviewMode> berthixIconSettingsPreviewModeFromRaw(const QString &raw);
std::optional<BerthixIconSettingsFilter> berthixIconSettingsFilterFromRaw(const QString &raw);

inline size_t qHash(BerthixIconSettingsMode mode, size_t seed = 0)
{
    return qHash(static_cast<int>(mode), seed);
}

inline size_t qHash(BerthixIconSettingsPreviewMode mode, size_t seed = 0)
{
    return qHash(static_cast<int>(mode), seed);
}

inline size_t qHash(BerthixIconSettingsFilter filter, size_t seed = 0)
{
    return qHash(static_cast<int>(filter), seed);
}

// The icon status of one application in the list.
class BerthixIconSettingsItemStatus
{
public:
    struct FollowsStyle
    {
        BerthixIconStyleID style;
        bool operator==(const FollowsStyle &) const = default;
    };
    // The last icon change for the application failed.
    struct Failed
    {
        BerthixStatus reason;
        bool operator==(const Failed &) const = default;
    };
    // Its own icon.
    struct System
    {
        bool operator==(const System &) const = default;
    };
    // An icon the user chose.
    struct Manual
    {
        bool operator==(const Manual &) const = default;
    };
    struct StyleExcluded
    {
        bool operator==(const StyleExcluded &) const = default;
    };
    // The change waits until the application quits.
    struct AwaitingApplicationExit
    {
        bool operator==(const AwaitingApplicationExit &) const = default;
    };
    // Something other than this system changed the icon.
    struct ExternallyModified
    {
        bool operator==(const ExternallyModified &) const = default;
    };
    using Case =
        std::variant<FollowsStyle, Failed, System, Manual, StyleExcluded, AwaitingApplicationExit, ExternallyModified>;

    static BerthixIconSettingsItemStatus followsStyle(BerthixIconStyleID style);
    static BerthixIconSettingsItemStatus failed(BerthixStatus reason);
    static BerthixIconSettingsItemStatus system();
    static BerthixIconSettingsItemStatus manual();
    static BerthixIconSettingsItemStatus styleExcluded();
    static BerthixIconSettingsItemStatus awaitingApplicationExit();
    static BerthixIconSettingsItemStatus externallyModified();

    const Case &value() const { return m_value; }

    // `manual` and `styleExcluded`; following the style is not a customisation.
    bool isCustomized() const;
    // `failed`, `awaitingApplicationExit` and `externallyModified`.
    bool needsAttention() const;

    bool operator==(const BerthixIconSettingsItemStatus &) const = default;

private:
    explicit BerthixIconSettingsItemStatus(Case value);

    Case m_value;
};

// One row of the list.
struct BerthixIconSettingsItem
{
    BerthixDockApp app;
    BerthixIconSettingsItemStatus status;
    // The application's custom icon when the icon configuration has one, else its own icon.
    std::optional<QString> displayedIconPath;

    bool operator==(const BerthixIconSettingsItem &other) const;
};

// The counts the page shows about the style's reach.
struct BerthixIconSettingsScope
{
    qint64 eligibleCount;
    qint64 manualCount;
    qint64 excludedCount;
    qint64 unavailableCount;
    // Eligible applications that do not show the active style yet.
    qint64 missingCount = 0;
    // Applications whose icon the system manages now.
    qint64 managedCount = 0;

    bool operator==(const BerthixIconSettingsScope &) const = default;
};

struct BerthixIconSettingsBanner
{
    enum class Tone { info, success, warning, error };

    Tone tone;
    BerthixStatus message;
    bool offersUndo = false;
    // When the undo offer ends.
    std::optional<QZDate> undoExpiresAt;

    bool operator==(const BerthixIconSettingsBanner &) const = default;
};

inline size_t qHash(BerthixIconSettingsBanner::Tone tone, size_t seed = 0)
{
    return qHash(static_cast<int>(tone), seed);
}

// The Dock picture of the global mode.
struct BerthixIconSettingsDockPreview
{
    QList<BerthixDockPreviewItemSnapshot> items;
    BerthixDockPresentationSettings presentationSettings;
    BerthixDomain::TextSet runningBundleIDs;
    BerthixDomain::TextSet customIconBundleIDs;
    qint64 iconRevision;
    // Their icons are the samples on the style cards.
    QList<BerthixDockApp> styleSampleApps = {};

    // No tiles, the system's default presentation, revision 0. Made once, on first use.
    static const BerthixIconSettingsDockPreview &empty();

    // The page puts styled tiles into the picture this way.
    BerthixIconSettingsDockPreview replacingItems(QList<BerthixDockPreviewItemSnapshot> newItems) const;

    bool operator==(const BerthixIconSettingsDockPreview &) const = default;
};

struct BerthixIconSettingsState
{
    // The fields that have no default; every other one starts at the value given here.
    BerthixIconSettingsState(std::optional<BerthixIconStyleID> selectedStyle,
                             std::optional<BerthixIconStyleID> appliedStyle, BerthixIconSettingsScope scope,
                             QList<BerthixIconSettingsItem> items, std::optional<BerthixIconSettingsBanner> banner);

    // A batch is in progress: processing, rolling back or cancelling. The coordinator then acts on a cancel only.
    bool isProcessing() const;
    // The rows the filter admits whose name, or failing that bundle identifier, contains the search text; both
    // lower-cased for the current locale, the search text trimmed.
    QList<BerthixIconSettingsItem> visibleItems() const;

    bool operator==(const BerthixIconSettingsState &other) const;

    // Waiting for the first data.
    bool isLoading = false;
    BerthixIconSettingsMode mode = BerthixIconSettingsMode::globalStyle;
    BerthixIconSettingsPreviewMode previewMode = BerthixIconSettingsPreviewMode::selectedStyle;
    BerthixIconSettingsFilter filter = BerthixIconSettingsFilter::all;
    // As typed.
    QString searchQuery;
    // Chosen on the page.
    std::optional<BerthixIconStyleID> selectedStyle;
    // Applied to the applications now.
    std::optional<BerthixIconStyleID> appliedStyle;
    BerthixIconSettingsScope scope;
    // Every row, before filter and search.
    QList<BerthixIconSettingsItem> items;
    BerthixIconSettingsDockPreview dockPreview = BerthixIconSettingsDockPreview::empty();
    BerthixIconBatchState batchState = BerthixIconBatchState::idle();
    std::optional<BerthixIconSettingsBanner> banner;
};
