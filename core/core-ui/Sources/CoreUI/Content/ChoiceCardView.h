#pragma once

#include <CoreUI/Components/SelectableSurfaceView.h>
#include <CoreUI/Content/SurfaceLayer.h>

#include <optional>

enum class QZChoiceCardDensity { standard, compact };

// A selectable card around any content view that acts as one radio button of a group: the owner selects it, the card
// shows the selection and the pointer's hover and press. Main thread only.
class QZChoiceCardView final : public QZSelectableSurfaceView
{
public:
    QZChoiceCardView(QWidget *contentView, const QString &accessibilityLabel,
                     QZChoiceCardDensity density = QZChoiceCardDensity::standard);

    // A card that is not interactive reads as a group and reports neither value nor selection, selected or not. An
    // absent label keeps the current one.
    void update(bool isSelected, bool isInteractive = true,
                const std::optional<QString> &accessibilityLabel = std::nullopt);
    using QWidget::update;

    QZChoiceCardDensity density() const { return m_density; }
    QWidget *contentView() const { return m_contentView; }
    const CorvaneCoreUI::SurfaceLayer &surfaceLayer() const { return m_layer; }

protected:
    void selectableSurfaceStateDidChange(const QZSelectableSurfaceState &state) override;
    void paintSurface(QPainter &painter) override;
    QPainterPath focusRingPath() const override;

private:
    QWidget *m_contentView;
    QString m_accessibilityText;
    QZChoiceCardDensity m_density;
    CorvaneCoreUI::SurfaceLayer m_layer;
};
