#pragma once

#include <QColor>

#include <optional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class QZInputState;

// How dense a native control is drawn: its minimum height and the size of its text.
enum class QZControlDensity { mini, small, regular, large };

namespace QZNativeControlStyle {

// The control height of the density in the tokens in force: `atom.control` mini, small, standard or large height.
qreal referenceHeight(QZControlDensity density);

// The unscaled size of the system font at the density, as the platform's controls use it: 9, 11, 13 and 13.
qreal controlFontSize(QZControlDensity density);

// What is drawn over a view in place of a platform layer: a rounded background and border, painted after the view
// itself. Colours are resolved when they are set.
struct SemanticLayer
{
    std::optional<QColor> background;
    qreal cornerRadius = 0;
    qreal borderWidth = 0;
    std::optional<QColor> borderColor;
    bool operator==(const SemanticLayer &) const = default;
};

// The layer a view shows, if it has one.
std::optional<SemanticLayer> semanticLayer(const QWidget *view);

// The prepare functions bring a native control into the kit's standard state. Bordered ones are drawn by the kit's
// style from the tokens, at least `referenceHeight` high, with the system font of the density bound to the text size as
// a base font; borderless ones draw neither frame, background nor focus ring, for a chrome around them to do so. Every
// one drops a semantic layer the control had.
void prepareNativeTextControl(QLineEdit *field, QZControlDensity density = QZControlDensity::regular);
void prepareBorderlessTextControl(QLineEdit *field);
void prepareNativeButtonControl(QAbstractButton *button, QZControlDensity density = QZControlDensity::regular);
void prepareNativeHostedControl(QWidget *control, QZControlDensity density = QZControlDensity::regular);
void prepareBorderlessButtonControl(QAbstractButton *button);
void prepareNativePopUpControl(QComboBox *popUp, QZControlDensity density = QZControlDensity::regular);
// A bordered push button at the regular density, or at the density given.
void applyStandardButtonChrome(QPushButton *button);
void applyNativeButtonChrome(QPushButton *button, QZControlDensity density);

// Gives the view a layer with the control border: the focused width while focused, the error colour for an error state
// (focused or not), else the focus colour while focused, else the plain border. No background is set.
void updateSemanticBorder(QWidget *view, const QZInputState &state, bool isFocused);

// Empties a view's layer (no background, radius, border); a view without one is left alone.
void clearSemanticLayer(QWidget *view);

} // namespace QZNativeControlStyle
