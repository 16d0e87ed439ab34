#pragma once

#include <QToolButton>

#include <optional>

enum class QZButtonRole { primary, secondary, tertiary, destructive };
enum class QZIconButtonSize { compact, standard };
// Plain shows only the symbol; bordered draws the control frame around it.
enum class QZIconButtonChrome { plain, bordered };

// A symbol-only button, square at the icon-button frame size of its size, the symbol tinted in its role's colour
// (dimmed while disabled). A symbol name without a mapping shows no image.
class QZIconButton final : public QToolButton
{
public:
    QZIconButton(const QString &symbolName, const QString &accessibilityLabel, QZButtonRole role, QZIconButtonSize size,
                 QZIconButtonChrome chrome, QWidget *parent = nullptr);

    using QToolButton::update;
    // Replaces the symbol and, when one is given, the accessibility label.
    void update(const QString &symbolName, const std::optional<QString> &accessibilityLabel = std::nullopt);

    QString symbolName() const { return m_symbolName; }
    QZButtonRole role() const { return m_role; }

private:
    void applySymbol();

    QString m_symbolName;
    QZButtonRole m_role;
    QZIconButtonSize m_size;
};
