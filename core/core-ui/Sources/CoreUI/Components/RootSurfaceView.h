#pragma once

#include <QWidget>

#include <CoreUI/Components/PageContentLayout.h>
#include <CoreUI/Design/DynamicColor.h>

#include <functional>

// An opaque background whose colour comes from a closure, asked again whenever the appearance or the design changes,
// so a closure that reads the design in force follows token changes. The colour is always painted fully opaque.
class QZRootSurfaceView : public QWidget
{
public:
    using BackgroundColor = std::function<CorvaneCoreUI::DynamicColor()>;

    // The design's primary background.
    explicit QZRootSurfaceView(QWidget *parent = nullptr);
    QZRootSurfaceView(BackgroundColor backgroundColor, QWidget *parent);

    // The colour painted now.
    QColor resolvedBackgroundColor() const { return m_resolvedBackground; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshSurfaceBackground();

    BackgroundColor m_backgroundColor;
    QColor m_resolvedBackground;
};

// The root view of a page, painted in the page background. The page stack reads how to lay out the page's content
// and which view slides during a transition; page views of the kit answer with their own.
class QZPageSurfaceView : public QZRootSurfaceView
{
public:
    explicit QZPageSurfaceView(QWidget *parent = nullptr);
    // A page surface known by its identifier (the object name).
    explicit QZPageSurfaceView(const QString &identifier, QWidget *parent = nullptr);

    // The form page's layout in the design in force: its preferred width and inset, centred.
    virtual QZPageContentLayout pageContentLayout() const;
    // None here: the whole page moves.
    virtual QWidget *transitionContentView() const { return nullptr; }
};
