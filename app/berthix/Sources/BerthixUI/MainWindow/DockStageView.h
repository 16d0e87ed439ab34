#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

// The framed backdrop of the dock editor: a rounded, bordered panel showing a wallpaper picture, filled to its
// bounds without distortion and clipped to its corners, inside which the main window places the dock preview.
// Without the picture the panel shows its background colour. The border turns opaque and wider under increased
// contrast. Main thread only.
class BerthixDockStageView final : public QWidget
{
public:
    explicit BerthixDockStageView(QWidget *parent = nullptr);
    // The picture to show instead of the library's own; a null image shows none.
    void setWallpaper(QImage wallpaper);
    const QImage &wallpaper() const { return m_wallpaper; }

    // What the stage draws with now, for tests.
    QColor borderColor() const;
    double borderWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QImage m_wallpaper;
};
