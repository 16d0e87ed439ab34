#pragma once

#include <QPushButton>

#include <optional>

enum class QZControlDensity;

// A borderless button drawn as a link: its title in the accent colour, with an optional leading symbol, inside the
// focus ring while it has the focus (a flat button's bevel, which would show it, is never drawn).
class QZLinkButton final : public QPushButton
{
public:
    QZLinkButton(const QString &title, const std::optional<QString> &systemSymbolName, QZControlDensity density,
                 QWidget *parent = nullptr);

    // The title, also as the accessibility label.
    void update(const QString &title);
    void update(const std::optional<QString> &systemSymbolName);
    using QWidget::update;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A symbol-only button for toolbars, in the control frame.
class QZToolbarButton final : public QPushButton
{
public:
    QZToolbarButton(const QString &systemSymbolName, const QString &accessibilityLabel, QZControlDensity density,
                    QWidget *parent = nullptr);

    // Replaces the symbol and, when one is given, the accessibility label.
    void update(const QString &systemSymbolName, const std::optional<QString> &accessibilityLabel = std::nullopt);
    using QWidget::update;
};
