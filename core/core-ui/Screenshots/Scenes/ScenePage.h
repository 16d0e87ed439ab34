#pragma once

#include <QWidget>

#include <CoreUI/Design/AtomicTokens.h>

#include <optional>
#include <vector>

struct QZScreenshotScene;

class QVBoxLayout;

namespace CoreUIScenes {

// A surface painted in one of the design's surface colours, with an optional border and corner radius, recoloured on
// every appearance change. The kit's scenes lay their samples out on it.
class Surface : public QWidget
{
public:
    using ColorField = CorvaneCoreUI::DynamicColor QZAtomicTokens::Surface::*;

    explicit Surface(ColorField background, qreal cornerRadius = 0, bool bordered = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorField m_backgroundField;
    qreal m_cornerRadius;
    bool m_bordered;
    QColor m_background;
    QColor m_border;
    qreal m_borderWidth = 0;
};

// A page of the form's width and insets, holding rows of samples from top to bottom.
class ScenePage final : public Surface
{
public:
    explicit ScenePage(const QString &title);

    QVBoxLayout *rows() const { return m_rows; }
    // A caption naming the samples that follow.
    void addCaption(const QString &text);
    void addWidget(QWidget *widget);

private:
    QVBoxLayout *m_rows;
};

// Each scene, then the same scene again named "<scene>-increased-contrast", built and rendered with increased contrast
// on; the option goes back off when that scene's widget is destroyed.
std::vector<QZScreenshotScene> withIncreasedContrast(std::vector<QZScreenshotScene> scenes);

} // namespace CoreUIScenes
