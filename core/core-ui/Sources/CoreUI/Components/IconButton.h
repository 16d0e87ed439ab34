#pragma once

#include <QToolButton>

#include <CoreUI/Components/ButtonRole.h>
#include <CoreUI/Design/DynamicColor.h>

#include <optional>

// Compact and standard buttons are squares of the icon-button frame size; a dynamic one is sized by its owner.
enum class QZIconButtonSize { compact, standard, dynamic };
// Plain shows only the symbol; bordered draws the control frame around it.
enum class QZIconButtonChrome { plain, bordered };

// A symbol-only button, the symbol tinted in its role's colour (dimmed while disabled). A symbol name without a
// mapping shows no image. It has no hover or pressed colours of its own.
class QZIconButton final : public QToolButton
{
public:
    QZIconButton(const QString &symbolName, const QString &accessibilityLabel,
                 QZButtonRole role = QZButtonRole::tertiary, QZIconButtonSize size = QZIconButtonSize::standard,
                 QZIconButtonChrome chrome = QZIconButtonChrome::plain, QWidget *parent = nullptr);

    using QToolButton::update;
    // Replaces the symbol and, when one is given, the accessibility label.
    void update(const QString &symbolName, const std::optional<QString> &accessibilityLabel = std::nullopt);
    // Applies the chrome and the role's colour again.
    void updateAppearance();
    // Draws the symbol in `color`, resolved for the appearance in force, instead of the role's colour; none goes back
    // to the role's.
    void setTintColor(const std::optional<CorvaneCoreUI::DynamicColor> &color);

    QString symbolName() const { return m_symbolName; }
    QZButtonRole role() const { return m_role; }
    QZIconButtonSize size() const { return m_size; }
    QZIconButtonChrome chrome() const { return m_chrome; }
    // The colour the symbol is drawn in now.
    QColor symbolTint() const { return m_tint; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QString m_symbolName;
    QZButtonRole m_role;
    QZIconButtonSize m_size;
    QZIconButtonChrome m_chrome;
    std::optional<CorvaneCoreUI::DynamicColor> m_tintColor;
    QColor m_tint;
};
