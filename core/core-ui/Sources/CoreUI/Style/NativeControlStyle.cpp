/*
 * Brings native controls into the kit's bordered or borderless states and keeps an optional
 * semantic layer per view. The layer lives in a LayerAttachment, a child object found by its
 * object name. It filters the view's paint events, lets the view paint itself first, then fills
 * and strokes a rounded rectangle over it. updateSemanticBorder creates the attachment on demand
 * and resolves colours from the tokens and appearance in force at that call. clearSemanticLayer
 * only empties the layer, while bordered preparation deletes the attachment outright. Bordered
 * preparation also sets the minimum height, strong focus and the density's font.
 */
#include "NativeControlStyle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <CoreUI/Components/InputState.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Design/SystemFonts.h>

namespace {

using QZNativeControlStyle::SemanticLayer;

// layerOf finds the attachment by this name among the view's direct children, so no other direct
// child may carry it.
const QString layerObjectName = QStringLiteral("QZSemanticLayer");

// A view's layer lives as its child and paints over the view right after the view has painted itself.
class LayerAttachment final : public QObject
{
public:
    // Parented to the view, so it is destroyed with it; the filter routes each of the view's
    // events through eventFilter.
    explicit LayerAttachment(QWidget *view)
        : QObject(view)
    {
        setObjectName(layerObjectName);
        view->installEventFilter(this);
    }

    SemanticLayer layer;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The resend below passes through this filter again; m_painting lets that inner pass
        // through untouched, or the filter would resend forever.
        if (watched != parent() || event->type() != QEvent::Paint || m_painting)
            return false;
        auto *view = static_cast<QWidget *>(watched);
        m_painting = true;
        // The view paints its own content from the same event, then the layer goes on top;
        // returning true stops the original delivery, so the view does not paint twice.
        QCoreApplication::sendEvent(view, event);
        m_painting = false;
        paintLayer(view);
        return true;
    }

private:
    void paintLayer(QWidget *view) const
    {
        // An emptied layer (after clearSemanticLayer) keeps its attachment but paints nothing
        // here.
        if (!layer.background && (!layer.borderColor || layer.borderWidth <= 0))
            return;
        QPainter painter(view);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the path, so insetting by half the width keeps the stroke inside
        // the view: a 2-pixel border is inset 1 pixel on each side.
        const qreal inset = layer.borderColor ? layer.borderWidth / 2 : 0;
        const QRectF frame = QRectF(view->rect()).adjusted(inset, inset, -inset, -inset);
        QPainterPath path;
        path.addRoundedRect(frame, layer.cornerRadius, layer.cornerRadius);
        if (layer.background)
            painter.fillPath(path, *layer.background);
        if (layer.borderColor && layer.borderWidth > 0)
            painter.strokePath(path, QPen(*layer.borderColor, layer.borderWidth));
    }

    bool m_painting = false;
};

LayerAttachment *layerOf(const QWidget *view)
{
    // Null when the view has no attachment; the cast relies on the named child being the
    // attachment.
    return static_cast<LayerAttachment *>(view->findChild<QObject *>(layerObjectName, Qt::FindDirectChildrenOnly));
}

// "No layer": the control's own drawing is all there is.
void dropLayer(QWidget *view)
{
    QZNativeControlStyle::clearSemanticLayer(view);
    // Deleting the attachment also removes it as the view's event filter; deleting null does
    // nothing.
    delete layerOf(view);
    view->update();
}

void bindControlFont(QWidget *control, QZControlDensity density)
{
    QZUIDesign::bindBaseFont(control,
                             CorvaneCoreUI::systemFont(QZNativeControlStyle::controlFontSize(density), QFont::Normal));
}

void prepareBordered(QWidget *control, QZControlDensity density)
{
    dropLayer(control);
    // int() truncates a fractional token height, so 21.5 gives a minimum of 21.
    control->setMinimumHeight(int(QZNativeControlStyle::referenceHeight(density)));
    control->setFocusPolicy(Qt::StrongFocus);
    bindControlFont(control, density);
}

} // namespace

namespace QZNativeControlStyle {

qreal referenceHeight(QZControlDensity density)
{
    // Tokens are read at the call; a later design change does not move a height already set.
    const QZAtomicTokens::Control control = QZUIDesign::current().atom().control;
    switch (density) {
    case QZControlDensity::mini:
        return control.miniHeight;
    case QZControlDensity::small:
        return control.smallHeight;
    case QZControlDensity::regular:
        return control.standardHeight;
    case QZControlDensity::large:
        return control.largeHeight;
    }
    // Reached only for a value outside the four enumerators, which gets the standard height.
    return control.standardHeight;
}

qreal controlFontSize(QZControlDensity density)
{
    switch (density) {
    case QZControlDensity::mini:
        return 9;
    case QZControlDensity::small:
        return 11;
    case QZControlDensity::regular:
    case QZControlDensity::large:
        return 13;
    }
    return 13;
}

std::optional<SemanticLayer> semanticLayer(const QWidget *view)
{
    if (const LayerAttachment *attachment = layerOf(view))
        return attachment->layer;
    return std::nullopt;
}

void prepareNativeTextControl(QLineEdit *field, QZControlDensity density)
{
    prepareBordered(field, density);
    field->setFrame(true);
}

void prepareBorderlessTextControl(QLineEdit *field)
{
    // Unlike bordered preparation, this only empties a layer and keeps the attachment.
    clearSemanticLayer(field);
    field->setFrame(false);
    field->setFocusPolicy(Qt::StrongFocus);
    // The chrome around the field draws the background; the field's own base would cover it.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
}

void prepareNativeButtonControl(QAbstractButton *button, QZControlDensity density)
{
    prepareBordered(button, density);
}

void prepareNativeHostedControl(QWidget *control, QZControlDensity density)
{
    prepareBordered(control, density);
}

void prepareBorderlessButtonControl(QAbstractButton *button)
{
    clearSemanticLayer(button);
    // Only push buttons have a flat mode; other buttons are left as they are.
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setFlat(true);
}

void prepareNativePopUpControl(QComboBox *popUp, QZControlDensity density)
{
    prepareBordered(popUp, density);
    popUp->setFrame(true);
}

void applyStandardButtonChrome(QPushButton *button)
{
    applyNativeButtonChrome(button, QZControlDensity::regular);
}

void applyNativeButtonChrome(QPushButton *button, QZControlDensity density)
{
    prepareNativeButtonControl(button, density);
    // Undoes a flat mode set by prepareBorderlessButtonControl.
    button->setFlat(false);
}

void updateSemanticBorder(QWidget *view, const QZInputState &state, bool isFocused)
{
    LayerAttachment *attachment = layerOf(view);
    if (!attachment)
        attachment = new LayerAttachment(view);
    const QZAtomicTokens::Control control = QZUIDesign::current().atom().control;
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    // Error outranks focus: a focused field in error gets the error colour but the focused width.
    const CorvaneCoreUI::DynamicColor &color = state.isError() ? control.errorBorderColor
                                               : isFocused     ? control.focusedBorderColor
                                                               : control.borderColor;
    attachment->layer.cornerRadius = control.cornerRadius;
    attachment->layer.borderWidth = isFocused ? control.focusedBorderWidth : control.borderWidth;
    // Resolved now for the current appearance; the border keeps this colour until the function
    // runs again.
    attachment->layer.borderColor = color.qzResolvedCGColor(appearance);
    view->update();
}

void clearSemanticLayer(QWidget *view)
{
    if (LayerAttachment *attachment = layerOf(view)) {
        // Resetting to a default SemanticLayer leaves no background and a zero width, so
        // paintLayer returns early.
        attachment->layer = SemanticLayer{};
        view->update();
    }
}

} // namespace QZNativeControlStyle
