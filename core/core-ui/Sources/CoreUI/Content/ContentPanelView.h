#pragma once

#include <QWidget>

#include <CoreUI/Content/SurfaceLayer.h>

#include <vector>

namespace CorvaneCoreUI {
class StackLayout;
}

// The surfaces a panel stands on. The plain ones draw nothing; compactPlain keeps the grouped insets.
enum class QZContentPanelStyle { plain, compactPlain, grouped, compactElevated, elevated };

// Views stacked in a column inside the style's insets, each as wide as the column, on a rounded surface for the
// grouped and elevated styles. Main thread only.
class QZContentPanelView final : public QWidget
{
public:
    explicit QZContentPanelView(const std::vector<QWidget *> &views,
                                QZContentPanelStyle style = QZContentPanelStyle::elevated);

    QZContentPanelStyle style() const { return m_style; }
    CorvaneCoreUI::StackLayout *contentStack() const { return m_contentStack; }
    // What the panel paints; empty for the plain styles.
    const CorvaneCoreUI::SurfaceLayer &surfaceLayer() const { return m_layer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAppearance();

    CorvaneCoreUI::StackLayout *m_contentStack;
    QZContentPanelStyle m_style;
    CorvaneCoreUI::SurfaceLayer m_layer;
};
