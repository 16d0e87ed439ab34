#pragma once

#include <CoreUI/Components/SelectableSurfaceView.h>

#include <optional>

class QLabel;
class QZTextLabel;

// A selectable card: an optional symbol on top, a centred one-line title and an optional centred detail, painted for
// its selected, hovered and pressed state.
class QZSelectionCardView final : public QZSelectableSurfaceView
{
public:
    QZSelectionCardView(const QString &title, const std::optional<QString> &detail = std::nullopt,
                        const std::optional<QString> &systemSymbolName = std::nullopt, QWidget *parent = nullptr);

    // Replaces both texts and the selected flag; an empty detail is hidden, a blank one is not.
    void update(const QString &title, const std::optional<QString> &detail, bool isSelected);
    using QWidget::update;

    // What the card paints now, resolved for the appearance.
    struct Look
    {
        QColor background;
        QColor border;
        qreal borderWidth = 0;
        QColor symbolTint;
        bool operator==(const Look &) const = default;
    };
    Look look() const { return m_look; }

    QLabel *symbolView() const { return m_symbolView; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }

protected:
    void selectableSurfaceStateDidChange(const QZSelectableSurfaceState &state) override;
    void paintSurface(QPainter &painter) override;
    QPainterPath focusRingPath() const override;

private:
    QPainterPath cardPath(qreal inset) const;

    std::optional<QString> m_symbolName;
    QLabel *m_symbolView;
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_detailLabel;
    Look m_look;
    qreal m_cornerRadius = 6;
};
