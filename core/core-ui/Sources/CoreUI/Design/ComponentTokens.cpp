/*
 * Maps the atomic tokens onto per-component metrics for buttons, popovers, cards, sidebars, forms,
 * modals, toasts and more; system() runs the mapping over the default atoms. The mapping reads
 * only its argument, so equal atoms give equal component tokens, and a changed atom moves every
 * component row built on it. A few atoms, such as the spacings, symbol sizes and surface radii,
 * feed most rows, so changing one of them resizes many components at once.
 */
#include "ComponentTokens.h"

namespace {

// Puts the same inset on all four sides; QMarginsF takes left, top, right and bottom.
QMarginsF uniform(qreal inset)
{
    return {inset, inset, inset, inset};
}

} // namespace

// One row per metric, as a copy of an atom, a small sum or half of atoms, or a literal of the component's own.
QZComponentTokens QZComponentTokens::derived(const QZAtomicTokens &atom)
{
    // These references point into the argument and are valid only during this call. With the
    // system() layout values 4, 8, 16 and 24, the workspace horizontal inset is 8 + 24 = 32, the
    // sidebar's selection vertical inset is 8 / 2 = 4, and the expanded text area is 16 + 48 + 2 ×
    // 24 = 112.
    const QZAtomicTokens::Layout &layout = atom.layout;
    // Symbol sums under the system() sizes: popover rows are 28 + 4 = 32, sidebar rows 28 + 8 =
    // 36, compact avatars 28 + 16 = 44, the text area minimum 48 + 24 = 72 and the banner's
    // dismiss button 18 + 4 = 22.
    const QZAtomicTokens::Symbol &symbol = atom.symbol;
    // Content panels, comparison grids and choice cards take the card radius (8 by default).
    // Selection cards, status badges and sidebar selections take the control radius (6). The
    // one-time-code caret is as wide as a separator, 1.
    const QZAtomicTokens::Surface &surface = atom.surface;
    // (12 + 16) / 2 = 14 under the system sizes. The button, standard icon button, popover and
    // sidebar symbols all use it, so they stay one size.
    const qreal halfCompactSmallSymbol = (symbol.compact + symbol.small) / 2;

    // Control heights set frame sizes: icon buttons 20 and 28, one-time-code slots 28 and settings
    // rows 28 + 16 = 44. Durations come from the motion atoms in seconds, so page transitions and
    // toast presentation take 0.16 and toast dismissal 0.12. Plain content panels have no radius
    // or insets. Status badges have a border width of 0 and take the surface border width only as
    // their increased-contrast width.
    return {
        .button = {.minimumWidth = 96, .prominentMinimumWidth = 180, .symbolSize = halfCompactSmallSymbol},
        .iconButton =
            {
                .compactFrameSize = atom.control.miniHeight,
                .standardFrameSize = atom.control.standardHeight,
                .compactSymbolSize = symbol.compact,
                .standardSymbolSize = halfCompactSmallSymbol,
            },
        .actionPopover =
            {
                .minimumWidth = 240,
                .rowHeight = symbol.prominent + layout.tight,
                .rowSpacing = layout.tight,
                .contentInsets = uniform(layout.compact),
                .symbolSize = halfCompactSmallSymbol,
                .symbolFrameSize = symbol.standard,
                .titleSpacing = layout.compact,
            },
        .selectionCard =
            {
                .cornerRadius = surface.controlCornerRadius,
                .borderWidth = surface.borderWidth,
                .contentInset = layout.standard,
                .contentSpacing = layout.tight,
                .minimumHeight = 64,
                .detailMaximumNumberOfLines = 2,
            },
        .contentPanel =
            {
                .plain = {.cornerRadius = 0, .contentInsets = uniform(0), .contentSpacing = layout.standard},
                .grouped = {.cornerRadius = surface.cardCornerRadius,
                            .contentInsets = uniform(layout.standard),
                            .contentSpacing = layout.standard},
                .elevated = {.cornerRadius = surface.cardCornerRadius,
                             .contentInsets = uniform(layout.standard),
                             .contentSpacing = layout.standard},
            },
        .comparisonGrid =
            {
                .cornerRadius = surface.cardCornerRadius,
                .borderWidth = surface.borderWidth,
                .increasedContrastBorderWidth = surface.emphasizedBorderWidth,
                .rowSpacing = 0,
                .columnSpacing = 0,
                .cellHorizontalInset = layout.standard,
                .cellVerticalInset = layout.compact,
                .cellMaximumNumberOfLines = 0,
            },
        .heroHeader =
            {
                .contentSpacing = layout.compact,
                .verticalInset = layout.spacious,
                .titleMaximumNumberOfLines = 2,
                .detailMaximumNumberOfLines = 4,
            },
        .choiceCard =
            {
                .cornerRadius = surface.cardCornerRadius,
                .borderWidth = surface.borderWidth,
                .selectedBorderWidth = surface.emphasizedBorderWidth,
                .compactContentInset = layout.standard,
                .compactMinimumHeight = 72,
                .contentInset = layout.standard,
                .minimumHeight = 96,
            },
        .navigationSidebar =
            {
                .minimumWidth = 180,
                .maximumWidth = 240,
                .rowHeight = symbol.prominent + layout.compact,
                .contentInset = layout.compact,
                .symbolSize = halfCompactSmallSymbol,
                .symbolFrameSize = symbol.standard,
                .titleSpacing = layout.compact,
                .selectionCornerRadius = surface.controlCornerRadius,
                .selectionVerticalInset = layout.compact / 2,
            },
        .splitLayout = QZSplitLayoutMetrics(320, 0.28, 440, 560),
        .form =
            {
                .preferredContentWidth = 640,
                .horizontalInset = layout.spacious,
                .verticalInset = layout.spacious,
                .contentSpacing = layout.spacious,
                .headerSpacing = layout.compact,
                .sectionSpacing = layout.compact,
                .rowSpacing = layout.standard,
                .rowInsets = uniform(0),
            },
        .workspacePage =
            {
                .maximumContentWidth = 1280,
                .horizontalInset = layout.compact + layout.spacious,
                .verticalInset = layout.spacious,
                .contentSpacing = layout.standard,
                .columnSpacing = layout.spacious,
                .railMinimumWidth = 280,
                .railPreferredWidth = 320,
                .railMaximumWidth = 360,
                .searchPreferredWidth = 320,
                .searchMaximumWidth = 360,
            },
        .settingsRow =
            {
                .minimumHeight = atom.control.standardHeight + layout.standard,
                .contentSpacing = layout.standard,
                .textSpacing = layout.tight,
                .verticalInset = layout.compact,
                .symbolSize = symbol.standard,
                .symbolFrameSize = symbol.large,
                .titleMaximumNumberOfLines = 1,
                .summaryMaximumNumberOfLines = 2,
            },
        .identitySummary =
            {
                .compact =
                    {
                        .avatarSize = symbol.prominent + layout.standard,
                        .avatarSymbolSize = symbol.large,
                        .contentSpacing = layout.standard,
                        .accessorySpacing = layout.tight,
                        .textSpacing = layout.tight,
                        .titleMaximumNumberOfLines = 1,
                        .statusMaximumNumberOfLines = 2,
                    },
                .standard =
                    {
                        .avatarSize = symbol.hero,
                        .avatarSymbolSize = symbol.large,
                        .contentSpacing = layout.standard,
                        .accessorySpacing = layout.compact,
                        .textSpacing = layout.compact,
                        .titleMaximumNumberOfLines = 2,
                        .statusMaximumNumberOfLines = 2,
                    },
            },
        .formControl =
            {
                .contentSpacing = layout.tight,
                .controlSpacing = layout.compact,
                .minimumTextWidth = 220,
                .textAreaMinimumHeight = symbol.hero + layout.spacious,
                .expandedTextAreaHeight = layout.standard + symbol.hero + 2 * layout.spacious,
                .radioGroupSpacing = layout.compact,
            },
        .oneTimeCodeInput =
            {
                .slotSize = atom.control.standardHeight,
                .slotSpacing = layout.compact,
                .caretWidth = surface.separatorWidth,
                .caretHeight = symbol.small,
                .caretBlinkDuration = 1.2,
            },
        .statusBadge =
            {
                .cornerRadius = surface.controlCornerRadius,
                .borderWidth = 0,
                .increasedContrastBorderWidth = surface.borderWidth,
                .horizontalInset = layout.compact,
                .verticalInset = layout.tight,
            },
        .progress = {.contentSpacing = layout.compact, .minimumWidth = 220},
        .emptyState =
            {
                .symbolSize = symbol.hero,
                .maximumTextWidth = 360,
                .contentSpacing = layout.compact,
                .actionSpacing = layout.compact,
                .verticalInset = layout.spacious,
                .compactVerticalInset = layout.compact,
            },
        .pageStack =
            {
                .headerVerticalInset = layout.standard,
                .headerSpacing = layout.standard,
                .titleSpacing = layout.tight,
                .backButtonSize = symbol.prominent,
                .transitionOffset = layout.standard,
                .transitionDuration = atom.motion.standard,
            },
        .banner =
            {
                .cornerRadius = surface.bannerCornerRadius,
                .increasedContrastBorderWidth = surface.emphasizedBorderWidth,
                .textSpacing = layout.tight,
                .rowSpacing = layout.standard,
                .horizontalInset = layout.standard,
                .verticalInset = layout.compact,
                .symbolSize = symbol.standard,
                .dismissButtonSize = symbol.standard + layout.tight,
                .titleMaximumNumberOfLines = 2,
                .messageMaximumNumberOfLines = 4,
            },
        .blockingOverlay = {.minimumWidth = 280, .preferredWidth = 480, .horizontalLimitInset = layout.spacious},
        .modal =
            {
                .contentSpacing = layout.standard,
                .contentAfterSpacing = layout.spacious,
                .horizontalInset = layout.spacious,
                .verticalInset = layout.spacious,
                .compactWidth = 480,
                .standardWidth = 640,
                .expandedWidth = 840,
                .initialHeight = 280,
                .minimumHeight = 160,
                .minimumFittingHeight = 180,
                .minimumMaximumHeight = 240,
                .maximumHeightInset = 80,
            },
        .toast =
            {
                .horizontalInset = layout.standard,
                .verticalInset = layout.compact,
                .maximumWidth = 420,
                .maximumNumberOfLines = 3,
                .defaultMargin = layout.spacious,
                .minimumHorizontalEdgeInset = layout.standard,
                .presentationDuration = atom.motion.standard,
                .dismissalDuration = atom.motion.quick,
            },
        .actionFooterSpacing = layout.compact,
    };
}

// Builds the atoms and the components anew on each call, with no cache.
QZComponentTokens QZComponentTokens::system()
{
    return derived(QZAtomicTokens::system());
}
