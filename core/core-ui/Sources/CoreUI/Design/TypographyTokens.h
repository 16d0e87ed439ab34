#pragma once

#include <QFont>

#include <array>
#include <optional>

enum class QZTextRole { display, title, body, caption };
inline constexpr std::array<QZTextRole, 4> allTextRoles{QZTextRole::display, QZTextRole::title, QZTextRole::body,
                                                        QZTextRole::caption};

// The weight asked of a role's font: its own, medium, or semibold.
enum class QZTextEmphasis { standard, medium, strong };

enum class QZTextVariant { standard, monospaced };

// One font per text role.
struct QZTypographyTokens
{
    QFont display;
    QFont title;
    QFont body;
    QFont caption;

    bool operator==(const QZTypographyTokens &) const = default;

    // The kit's default fonts, built anew on every read.
    static QZTypographyTokens system();

    const QFont &font(QZTextRole role) const;
    QFont font(QZTextRole role, QZTextEmphasis emphasis, QZTextVariant variant = QZTextVariant::standard) const;

    // Every font scaled by `factor` to the nearest whole pixel; a factor of 1 keeps the fonts as they are.
    QZTypographyTokens scaled(qreal factor) const;

    // Called on the unscaled tokens: the font of the role whose resolved font equals `font`, earlier roles first.
    std::optional<QFont> baseFont(const QFont &font, const QZTypographyTokens &resolved) const;
};

namespace CorvaneCoreUI {

// The font at its pixel size times `factor`, brought to whole pixels by the rule of nearestPixelSize.
QFont qzScaled(const QFont &font, qreal factor);

} // namespace CorvaneCoreUI
