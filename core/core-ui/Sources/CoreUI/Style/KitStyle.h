#pragma once

#include <QColor>
#include <QProxyStyle>

#include <utility>

class QStyleOptionButton;

#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/ControlLook.h>

// The kit's style: Fusion, with the native controls' frames, buttons and focus drawn from the control tokens in the
// application's appearance. It resolves the tokens when the appearance or the design changes, never while painting.
class QZKitStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    QZKitStyle();

    // Resolves the tokens again for the application's appearance.
    void refresh();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    void drawFrame(QPainter *painter, const QRectF &rect, const QColor &background, const QColor &border,
                   qreal borderWidth, qreal opacity) const;

    // A check box's or radio button's indicator: an outlined box or circle, filled in the primary action colour with
    // its mark while on.
    void drawChoiceIndicator(const QStyleOption *option, QPainter *painter, bool round) const;
    // A filled button's bezel, with a ring inside it in its label's colour while it has the focus.
    void drawBezel(QPainter *painter, const QRectF &rect, const QColor &bezel, bool focused, qreal opacity) const;
    // The focus ring every control that takes the focus shows, inside `rect`.
    void drawFocusRing(QPainter *painter, const QRectF &rect) const;
    // Whether the control draws its focus as part of its own frame, so a ring would show it twice.
    static bool showsFocusItself(const QWidget *widget);

    // A kit push button's title and symbol in the colour its role gives, inset and aligned as it asks.
    void drawKitButtonLabel(const QStyleOptionButton &option, QPainter *painter, const QWidget *widget) const;
    // How far a pop-up's title stands further in than Fusion puts it, at its leading and its trailing end.
    std::pair<int, int> comboBoxTextInsets() const;

    QZControlLook m_look;
    std::unique_ptr<QZUIDesignObservation> m_observation;
};
