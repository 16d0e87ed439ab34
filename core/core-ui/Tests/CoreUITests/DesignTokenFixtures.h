#pragma once

#include <CoreUI/Design/DesignTokens.h>

namespace CoreUITesting {

// A colour group whose every colour is distinct from the system's and whose interaction accent differs from its
// selection colours, so each derived colour shows which source it came from.
inline QZColorTokens distinctColors()
{
    const auto grey = [](int level) { return CorvaneCoreUI::DynamicColor(QColor(level, level, level)); };
    return QZColorTokens{
        .background = {grey(1), grey(2), grey(3), grey(4)},
        .content = {grey(5), grey(6), grey(7)},
        .border = {grey(8)},
        .interaction = QZColorTokens::Interaction(grey(9), grey(10), grey(11), grey(12), grey(13)),
        .selection = {grey(14), grey(15), grey(16), grey(17), grey(18)},
        .status = {grey(19), grey(20), grey(21), grey(22)},
        .overlay = {grey(23)},
    };
}

inline QZUIDesignTokens tokensWithSpacing(QZSpacingTokens spacing)
{
    return QZUIDesignTokens(QZColorTokens::system(), QZTypographyTokens::system(), spacing);
}

inline QZUIDesignTokens tokensWithIcons(QZIconTokens icon)
{
    return QZUIDesignTokens(QZColorTokens::system(), QZTypographyTokens::system(), QZSpacingTokens::system(),
                            QZShapeTokens::system(), QZStrokeTokens::system(), icon);
}

} // namespace CoreUITesting
