#pragma once

#include <CoreUI/Components/ButtonRole.h>
#include <CoreUI/Components/StateAwareButton.h>

#include <optional>

// The push button of every screen: a title with an optional leading symbol, coloured by its role, at least as wide as
// its size asks (or as the minimum width given) and drawn by the kit's style.
class QZButton : public QZStateAwareButton
{
public:
    // A negative content inset stops the program.
    QZButton(const QString &title, const std::optional<QString> &systemSymbolName,
             QZButtonRole role = QZButtonRole::primary, QZButtonSize size = QZButtonSize::standard,
             std::optional<qreal> minimumWidth = std::nullopt, Qt::Alignment alignment = Qt::AlignHCenter,
             qreal contentInset = 0, QWidget *parent = nullptr);

    QZButtonRole role() const { return m_role; }
    QZButtonSize size() const { return m_size; }

    void update(const QString &title);
    // None removes the symbol.
    void update(const std::optional<QString> &systemSymbolName);
    using QWidget::update;

    // The bezel colour in force, none while the style's own look applies.
    std::optional<QColor> bezelColor() const;

protected:
    void buttonInteractionStateDidChange() override;

private:
    QZButtonRole m_role;
    QZButtonSize m_size;
};
