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

    // Every font scaled by `factor` to the nearest half point; a factor of 1 keeps the fonts as they are.
    QZTypographyTokens scaled(qreal factor) const;

    // Called on the unscaled tokens: the font of the role whose resolved font equals `font`, earlier roles first.
    std::optional<QFont> baseFont(const QFont &font, const QZTypographyTokens &resolved) const;
};

namespace CorvaneCoreUI {

// A point size brought to the nearest half point, halves away from zero, never below 1 pt.
qreal nearestHalfPoint(qreal pointSize);

// The font at its point size times `factor`, by the rule of nearestHalfPoint.
QFont qzScaled(const QFont &font, qreal factor);

} // namespace CorvaneCoreUI
