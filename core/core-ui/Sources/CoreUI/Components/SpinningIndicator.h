#pragma once

#include <QWidget>

class QVariantAnimation;

// A small spinning arc that says work is under way, in the secondary text colour. It spins only between
// `startAnimation` and `stopAnimation`.
class QZSpinningIndicator final : public QWidget
{
public:
    explicit QZSpinningIndicator(QWidget *parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_rotation;
    QColor m_color;
};
