/*
 * Paints opaque backgrounds whose colour comes from a closure that is resolved again on each
 * restyle. The root surface uses the primary background, and the page surface uses the page
 * background. The page surface also reports a centred content layout taken from the form tokens.
 */
#include "RootSurfaceView.h"

#include <QPaintEvent>
#include <QPainter>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

QZRootSurfaceView::QZRootSurfaceView(QWidget *parent)
    : QZRootSurfaceView([] { return QZUIDesign::current().atom().surface.primaryBackground; }, parent)
{
}

QZRootSurfaceView::QZRootSurfaceView(BackgroundColor backgroundColor, QWidget *parent)
    : QWidget(parent)
    , m_backgroundColor(std::move(backgroundColor))
{
    // Qt may skip erasing behind the widget, which holds because paintEvent fills every exposed
    // pixel with a colour forced to full alpha.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QZUIDesign::onRestyle(this, [this] { refreshSurfaceBackground(); });
}

void QZRootSurfaceView::refreshSurfaceBackground()
{
    QColor color = m_backgroundColor().qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    // Alpha is forced to 1 so a translucent token still paints an opaque surface.
    color.setAlphaF(1.0);
    m_resolvedBackground = color;
    update();
}

void QZRootSurfaceView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the exposed rectangle is filled, since the colour is uniform.
    painter.fillRect(event->rect(), m_resolvedBackground);
}

QZPageSurfaceView::QZPageSurfaceView(QWidget *parent)
    : QZRootSurfaceView([] { return QZUIDesign::current().atom().surface.pageBackground; }, parent)
{
}

QZPageSurfaceView::QZPageSurfaceView(const QString &identifier, QWidget *parent)
    : QZPageSurfaceView(parent)
{
    setObjectName(identifier);
}

QZPageContentLayout QZPageSurfaceView::pageContentLayout() const
{
    const QZComponentTokens::Form form = QZUIDesign::current().component().form;
    // Reads the form tokens at each call, so the layout follows the design in force and is always
    // centred.
    return {form.preferredContentWidth, form.horizontalInset, QZFormPageAlignment::centered};
}
