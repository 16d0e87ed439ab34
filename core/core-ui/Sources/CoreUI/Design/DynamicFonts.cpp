/*
 * Keeps widget fonts scaled with the live design. A binding child object stores a view's unscaled
 * font, applies it scaled at once and reapplies it on each design change, invalidating layouts so
 * sizes are measured again. The refresh coordinator walks every top-level window, first
 * invalidating and then activating its layouts.
 */
#include "DynamicFonts.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QWidget>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

namespace {

const QString bindingObjectName = QStringLiteral("QZDynamicFontBinding");

void applyFont(QWidget *view, const QFont &font)
{
    // The kit's label takes the font itself, so rich text it shows is set in the font too.
    if (auto *label = dynamic_cast<QZTextLabel *>(view))
        label->applyDynamicFont(font);
    else
        view->setFont(font);
    // Invalidating the view's own layout and its parent's makes both recompute size hints that
    // depended on the old font.
    view->updateGeometry();
    if (QLayout *layout = view->layout())
        layout->invalidate();
    if (QWidget *parent = view->parentWidget(); parent && parent->layout())
        parent->layout()->invalidate();
}

// A view's binding lives as the view's child, so it goes with the view and a view has at most one.
class DynamicFontBinding final : public QObject
{
public:
    DynamicFontBinding(QWidget *view, const QFont &baseFont)
        : QObject(view)
        , m_baseFont(baseFont)
    {
        setObjectName(bindingObjectName);
        // The font is applied here at once, so the observation below asks for no current delivery
        // and does not apply it twice.
        applyFont(view, CorvaneCoreUI::qzScaled(m_baseFont, QZUIDesign::currentTextScale()));
        m_observation = QZUIDesign::observe(false, [binding = QPointer(this)](const QZUIDesignSnapshot &snapshot) {
            // The QPointer turns a call that arrives after the binding is gone into nothing.
            if (binding)
                applyFont(static_cast<QWidget *>(binding->parent()),
                          CorvaneCoreUI::qzScaled(binding->m_baseFont, snapshot.textScale));
        });
    }

private:
    QFont m_baseFont;
    std::unique_ptr<QZUIDesignObservation> m_observation;
};

void removeBinding(QWidget *view)
{
    // Deleting null does nothing, so an unbound view passes untouched; the name and the
    // direct-child search find only this view's own binding.
    delete view->findChild<QObject *>(bindingObjectName, Qt::FindDirectChildrenOnly);
}

void invalidateTree(QWidget *widget)
{
    widget->updateGeometry();
    if (QLayout *layout = widget->layout())
        layout->invalidate();
    widget->update();
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            invalidateTree(static_cast<QWidget *>(child));
    }
}

void layOutTree(QWidget *widget)
{
    if (QLayout *layout = widget->layout())
        layout->activate();
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            layOutTree(static_cast<QWidget *>(child));
    }
}

} // namespace

namespace QZUIDesign {

void bindBaseFont(QWidget *view, const QFont &baseFont)
{
    removeBinding(view);
    new DynamicFontBinding(view, baseFont);
}

void bindResolvedFont(QWidget *view, const QFont &resolvedFont)
{
    bindBaseFont(view, baseFont(resolvedFont));
}

void applyFixedFont(QWidget *view, const QFont &font)
{
    removeBinding(view);
    applyFont(view, font);
}

QFont fixedGeometryFont(const QFont &font)
{
    const qreal scale = currentTextScale();
    // With a scale of 1.25 the font is scaled by 0.8, so once the text scale is applied it comes
    // back to its given size.
    return scale == 1.0 ? font : CorvaneCoreUI::qzScaled(font, 1.0 / scale);
}

} // namespace QZUIDesign

namespace QZUIDesignRefreshCoordinator {

void refreshOpenWindows()
{
    // Without a widget application, for example under a plain QCoreApplication, there are no
    // windows to refresh.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isWindow())
            continue;
        // Every widget is invalidated before any layout is activated, so activation measures with
        // the children's new hints.
        invalidateTree(window);
        layOutTree(window);
    }
}

} // namespace QZUIDesignRefreshCoordinator
