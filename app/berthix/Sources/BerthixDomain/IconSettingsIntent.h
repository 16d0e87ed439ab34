/*
 * Declares the icon style page's user actions as one value type. Each action is a small struct,
 * and Case is a std::variant over all sixteen of them. The static factories are the only way to
 * build an intent, because the constructor is private. Consumers read the held case through
 * value(). Cases holding only enums or nothing default their equality, while cases holding text
 * declare it here and define it in the source with textEquals.
 */
#pragma once

#include <QtCore/QString>

#include <variant>

#include <BerthixDomain/IconSettingsState.h>
#include <BerthixDomain/IconStyle.h>

// One user action of the icon style page.
class BerthixIconSettingsIntent
{
public:
    // The mode type comes from IconSettingsState.h.
    struct SelectMode
    {
        BerthixIconSettingsMode mode;
        bool operator==(const SelectMode &) const = default;
    };
    struct SelectPreviewMode
    {
        BerthixIconSettingsPreviewMode mode;
        bool operator==(const SelectPreviewMode &) const = default;
    };
    struct SelectFilter
    {
        BerthixIconSettingsFilter filter;
        bool operator==(const SelectFilter &) const = default;
    };
    // Equality is defined in the source through textEquals, not defaulted.
    struct SetSearchQuery
    {
        QString text;
        bool operator==(const SetSearchQuery &other) const;
    };
    // A style card was chosen; the coordinator also switches the preview to the selected style.
    struct SelectStyle
    {
        BerthixIconStyleID style;
        bool operator==(const SelectStyle &) const = default;
    };
    // Ask the user for an icon file for the application.
    struct ChooseManualIcon
    {
        QString bundleID;
        bool operator==(const ChooseManualIcon &other) const;
    };
    // Both the bundle ID and the icon path count for equality.
    struct SetManualIcon
    {
        QString bundleID;
        QString iconPath;
        bool operator==(const SetManualIcon &other) const;
    };
    // Acts on the one application named by its bundle ID.
    struct RestoreSystemIcon
    {
        QString bundleID;
        bool operator==(const RestoreSystemIcon &other) const;
    };
    // Acts on the one application named by its bundle ID.
    struct FollowGlobalStyle
    {
        QString bundleID;
        bool operator==(const FollowGlobalStyle &other) const;
    };
    // Accept the icon something else gave the application.
    struct KeepExternalIcon
    {
        QString bundleID;
        bool operator==(const KeepExternalIcon &other) const;
    };
    // Acts on the one application named by its bundle ID.
    struct ReapplyConfiguredIcon
    {
        QString bundleID;
        bool operator==(const ReapplyConfiguredIcon &other) const;
    };
    // A batch over every eligible application.
    struct ApplySelectedStyle
    {
        bool operator==(const ApplySelectedStyle &) const = default;
    };
    // A batch, undoable for a while.
    struct RestoreAllSystemIcons
    {
        bool operator==(const RestoreAllSystemIcons &) const = default;
    };
    // Carries no data: it names no batch, so every instance compares equal.
    struct CancelBatch
    {
        bool operator==(const CancelBatch &) const = default;
    };
    struct UndoRestoreAll
    {
        bool operator==(const UndoRestoreAll &) const = default;
    };
    struct DismissBanner
    {
        bool operator==(const DismissBanner &) const = default;
    };
    using Case =
        std::variant<SelectMode, SelectPreviewMode, SelectFilter, SetSearchQuery, SelectStyle, ChooseManualIcon,
                     SetManualIcon, RestoreSystemIcon, FollowGlobalStyle, KeepExternalIcon, ReapplyConfiguredIcon,
                     ApplySelectedStyle, RestoreAllSystemIcons, CancelBatch, UndoRestoreAll, DismissBanner>;

    // Each factory returns an intent holding just the case it is named for.
    static BerthixIconSettingsIntent selectMode(BerthixIconSettingsMode mode);
    static BerthixIconSettingsIntent selectPreviewMode(BerthixIconSettingsPreviewMode mode);
    static BerthixIconSettingsIntent selectFilter(BerthixIconSettingsFilter filter);
    static BerthixIconSettingsIntent setSearchQuery(QString text);
    static BerthixIconSettingsIntent selectStyle(BerthixIconStyleID style);
    static BerthixIconSettingsIntent chooseManualIcon(QString bundleID);
    static BerthixIconSettingsIntent setManualIcon(QString bundleID, QString iconPath);
    static BerthixIconSettingsIntent restoreSystemIcon(QString bundleID);
    static BerthixIconSettingsIntent followGlobalStyle(QString bundleID);
    static BerthixIconSettingsIntent keepExternalIcon(QString bundleID);
    static BerthixIconSettingsIntent reapplyConfiguredIcon(QString bundleID);
    static BerthixIconSettingsIntent applySelectedStyle();
    static BerthixIconSettingsIntent restoreAllSystemIcons();
    static BerthixIconSettingsIntent cancelBatch();
    static BerthixIconSettingsIntent undoRestoreAll();
    static BerthixIconSettingsIntent dismissBanner();

    // Read-only access to the held case, for dispatching on the action.
    const Case &value() const { return m_value; }

    // Intents holding different alternatives are unequal. The same alternative compares with that
    // case's own ==.
    bool operator==(const BerthixIconSettingsIntent &) const = default;

private:
    // Private, so an intent can only come from the factories above.
    explicit BerthixIconSettingsIntent(Case value);

    Case m_value;
};
