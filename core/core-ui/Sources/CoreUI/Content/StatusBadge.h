#pragma once

#include <QWidget>

#include <CoreUI/Content/StatusTone.h>
#include <CoreUI/Content/SurfaceLayer.h>

class QZTextLabel;

// A pill of short text in the tone's colour, on a fill of that colour; bordered under increased contrast. Its size
// follows the text. Main thread only.
class QZStatusBadge final : public QWidget
{
public:
    explicit QZStatusBadge(const QString &text, QZStatusTone tone = QZStatusTone::neutral);

    void update(const QString &text, QZStatusTone tone);
    using QWidget::update;

    QZStatusTone tone() const { return m_tone; }
    QZTextLabel *label() const { return m_label; }
    const CorvaneCoreUI::SurfaceLayer &surfaceLayer() const { return m_layer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAppearance();

    QZTextLabel *m_label;
    QZStatusTone m_tone = QZStatusTone::neutral;
    CorvaneCoreUI::SurfaceLayer m_layer;
};
