/*
 * Holds the sizes, spacings, line limits and durations of every kit view as one value made of
 * per-view aggregates. Each nested struct groups one view's metrics, and a few split further into
 * per-style or per-size variants. The outer struct gathers one of each, plus the split layout
 * metrics and a footer spacing. Values come from derived over a set of atomic tokens, or from
 * system. Every level defaults operator==, so two token sets compare equal only when every field
 * matches, and a field added later joins that comparison with no further code.
 */
#pragma once

#include <QMarginsF>

#include <CoreUI/Design/AtomicTokens.h>
#include <CoreUI/SplitLayoutMetrics.h>

// The metrics of each kind of kit view, derived from the atoms alone: no component value depends on a font or a
// colour. Line limits of 0 mean no limit; insets are (left, top, right, bottom); durations are seconds.
struct QZComponentTokens
{
    // No field in any of these structs has an initializer, so a value that is default-initialized
    // rather than built by derived holds indeterminate numbers.
    struct Button
    {
        qreal minimumWidth;
        qreal prominentMinimumWidth;
        qreal symbolSize;
        bool operator==(const Button &) const = default;
    };

    struct IconButton
    {
        qreal compactFrameSize;
        qreal standardFrameSize;
        qreal compactSymbolSize;
        qreal standardSymbolSize;
        bool operator==(const IconButton &) const = default;
    };

    struct ActionPopover
    {
        qreal minimumWidth;
        qreal rowHeight;
        qreal rowSpacing;
        QMarginsF contentInsets;
        qreal symbolSize;
        qreal symbolFrameSize;
        qreal titleSpacing;
        bool operator==(const ActionPopover &) const = default;
    };

    struct SelectionCard
    {
        qreal cornerRadius;
        qreal borderWidth;
        qreal contentInset;
        qreal contentSpacing;
        qreal minimumHeight;
        int detailMaximumNumberOfLines;
        bool operator==(const SelectionCard &) const = default;
    };

    // The three surface styles share one set of fields, so the same SurfaceStyle code can read any
    // of them.
    struct ContentPanel
    {
        struct SurfaceStyle
        {
            qreal cornerRadius;
            QMarginsF contentInsets;
            qreal contentSpacing;
            bool operator==(const SurfaceStyle &) const = default;
        };
        SurfaceStyle plain;
        SurfaceStyle grouped;
        SurfaceStyle elevated;
        bool operator==(const ContentPanel &) const = default;
    };

    struct ComparisonGrid
    {
        qreal cornerRadius;
        qreal borderWidth;
        qreal increasedContrastBorderWidth;
        qreal rowSpacing;
        qreal columnSpacing;
        qreal cellHorizontalInset;
        qreal cellVerticalInset;
        int cellMaximumNumberOfLines;
        bool operator==(const ComparisonGrid &) const = default;
    };

    struct HeroHeader
    {
        qreal contentSpacing;
        qreal verticalInset;
        int titleMaximumNumberOfLines;
        int detailMaximumNumberOfLines;
        bool operator==(const HeroHeader &) const = default;
    };

    struct ChoiceCard
    {
        qreal cornerRadius;
        qreal borderWidth;
        qreal selectedBorderWidth;
        qreal compactContentInset;
        // compactContentInset and compactMinimumHeight pair with contentInset and minimumHeight,
        // giving the card two sizes from one struct.
        qreal compactMinimumHeight;
        qreal contentInset;
        qreal minimumHeight;
        bool operator==(const ChoiceCard &) const = default;
    };

    // The sidebar of page-stack windows.
    struct NavigationSidebar
    {
        qreal minimumWidth;
        qreal maximumWidth;
        qreal rowHeight;
        qreal contentInset;
        qreal symbolSize;
        qreal symbolFrameSize;
        qreal titleSpacing;
        qreal selectionCornerRadius;
        qreal selectionVerticalInset;
        bool operator==(const NavigationSidebar &) const = default;
    };

    struct Form
    {
        qreal preferredContentWidth;
        qreal horizontalInset;
        qreal verticalInset;
        qreal contentSpacing;
        qreal headerSpacing;
        qreal sectionSpacing;
        qreal rowSpacing;
        QMarginsF rowInsets;
        bool operator==(const Form &) const = default;
    };

    struct WorkspacePage
    {
        qreal maximumContentWidth;
        qreal horizontalInset;
        qreal verticalInset;
        qreal contentSpacing;
        qreal columnSpacing;
        qreal railMinimumWidth;
        qreal railPreferredWidth;
        qreal railMaximumWidth;
        qreal searchPreferredWidth;
        qreal searchMaximumWidth;
        bool operator==(const WorkspacePage &) const = default;
    };

    struct SettingsRow
    {
        qreal minimumHeight;
        qreal contentSpacing;
        qreal textSpacing;
        qreal verticalInset;
        qreal symbolSize;
        qreal symbolFrameSize;
        int titleMaximumNumberOfLines;
        int summaryMaximumNumberOfLines;
        bool operator==(const SettingsRow &) const = default;
    };

    struct IdentitySummary
    {
        // One Metrics layout serves both sizes of the summary; compact and standard each hold
        // their own values of it.
        struct Metrics
        {
            qreal avatarSize;
            qreal avatarSymbolSize;
            qreal contentSpacing;
            qreal accessorySpacing;
            qreal textSpacing;
            int titleMaximumNumberOfLines;
            int statusMaximumNumberOfLines;
            bool operator==(const Metrics &) const = default;
        };
        Metrics compact;
        Metrics standard;
        bool operator==(const IdentitySummary &) const = default;
    };

    struct FormControl
    {
        qreal contentSpacing;
        qreal controlSpacing;
        qreal minimumTextWidth;
        qreal textAreaMinimumHeight;
        qreal expandedTextAreaHeight;
        qreal radioGroupSpacing;
        bool operator==(const FormControl &) const = default;
    };

    struct OneTimeCodeInput
    {
        qreal slotSize;
        qreal slotSpacing;
        qreal caretWidth;
        qreal caretHeight;
        // Stored as double, unlike the qreal lengths around it.
        double caretBlinkDuration;
        bool operator==(const OneTimeCodeInput &) const = default;
    };

    struct StatusBadge
    {
        qreal cornerRadius;
        qreal borderWidth;
        qreal increasedContrastBorderWidth;
        qreal horizontalInset;
        qreal verticalInset;
        bool operator==(const StatusBadge &) const = default;
    };

    struct Progress
    {
        qreal contentSpacing;
        qreal minimumWidth;
        bool operator==(const Progress &) const = default;
    };

    struct EmptyState
    {
        qreal symbolSize;
        qreal maximumTextWidth;
        qreal contentSpacing;
        qreal actionSpacing;
        qreal verticalInset;
        qreal compactVerticalInset;
        bool operator==(const EmptyState &) const = default;
    };

    // Page-stack windows.
    struct PageStack
    {
        qreal headerVerticalInset;
        qreal headerSpacing;
        qreal titleSpacing;
        qreal backButtonSize;
        qreal transitionOffset;
        double transitionDuration;
        bool operator==(const PageStack &) const = default;
    };

    // Inline status banners.
    struct Banner
    {
        qreal cornerRadius;
        qreal increasedContrastBorderWidth;
        qreal textSpacing;
        qreal rowSpacing;
        qreal horizontalInset;
        qreal verticalInset;
        qreal symbolSize;
        qreal dismissButtonSize;
        int titleMaximumNumberOfLines;
        int messageMaximumNumberOfLines;
        bool operator==(const Banner &) const = default;
    };

    struct BlockingOverlay
    {
        qreal minimumWidth;
        qreal preferredWidth;
        qreal horizontalLimitInset;
        bool operator==(const BlockingOverlay &) const = default;
    };

    // Modal sheets.
    struct Modal
    {
        qreal contentSpacing;
        qreal contentAfterSpacing;
        qreal horizontalInset;
        qreal verticalInset;
        qreal compactWidth;
        qreal standardWidth;
        qreal expandedWidth;
        qreal initialHeight;
        qreal minimumHeight;
        qreal minimumFittingHeight;
        qreal minimumMaximumHeight;
        qreal maximumHeightInset;
        bool operator==(const Modal &) const = default;
    };

    struct Toast
    {
        qreal horizontalInset;
        qreal verticalInset;
        qreal maximumWidth;
        int maximumNumberOfLines;
        qreal defaultMargin;
        qreal minimumHorizontalEdgeInset;
        // The two toast durations are separate fields, so showing and hiding can take different
        // times.
        double presentationDuration;
        double dismissalDuration;
        bool operator==(const Toast &) const = default;
    };

    // One instance per view kind; the defaulted operator== compares members in this declaration
    // order.
    Button button;
    IconButton iconButton;
    ActionPopover actionPopover;
    SelectionCard selectionCard;
    ContentPanel contentPanel;
    ComparisonGrid comparisonGrid;
    HeroHeader heroHeader;
    ChoiceCard choiceCard;
    NavigationSidebar navigationSidebar;
    // This is the only member whose type comes from another header. The defaulted operator== below
    // needs QZSplitLayoutMetrics to be comparable, or it is defined as deleted.
    QZSplitLayoutMetrics splitLayout;
    Form form;
    WorkspacePage workspacePage;
    SettingsRow settingsRow;
    IdentitySummary identitySummary;
    FormControl formControl;
    OneTimeCodeInput oneTimeCodeInput;
    StatusBadge statusBadge;
    Progress progress;
    EmptyState emptyState;
    PageStack pageStack;
    Banner banner;
    BlockingOverlay blockingOverlay;
    Modal modal;
    Toast toast;
    // The one member that is a plain number rather than a view's struct.
    qreal actionFooterSpacing;

    // Compares member by member. Floating fields use plain ==, so values such as 0.1 + 0.2 and 0.3
    // count as different.
    bool operator==(const QZComponentTokens &) const = default;

    // QZUIDesignTokens calls this once per construction with the atoms it has just derived, which
    // keeps its component group in step with its base groups.
    static QZComponentTokens derived(const QZAtomicTokens &atom);
    static QZComponentTokens system();
};
