// A page of token-styled samples, so a person can look the design over: text tones, statuses, the fixed-pitch variant,
// buttons and fields in the kit's style, and a grouped panel.

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/NativeControlStyle.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;
using CoreUIScenes::Surface;

namespace {

// Builds two pages. One holds token-styled samples, and the other holds Qt's stock controls after
// the kit's native-control preparation. Each sample row is made with row, which takes its spacing
// from a token, and is then wrapped by rowWidget. rowWidget must come after the last addWidget,
// because it appends the stretch. Every size is read from QZUIDesign::current() while the page is
// built. Each page ends with a stretch under its rows and gives the focus to one control once
// every widget exists.
QHBoxLayout *row(qreal spacing)
{
    auto *layout = new QHBoxLayout;
    // The token is a qreal and is truncated, so a spacing of 12.5 gives 12 pixels.
    layout->setSpacing(int(spacing));
    return layout;
}

QWidget *rowWidget(QHBoxLayout *layout)
{
    // The stretch goes after the row's widgets and pushes them to the left, so this must follow
    // the last addWidget.
    layout->addStretch();
    layout->setContentsMargins(0, 0, 0, 0);
    auto *widget = new QWidget;
    widget->setLayout(layout);
    return widget;
}

QPushButton *button(const QString &title, bool primary)
{
    auto *button = new QPushButton(title);
    QZNativeControlStyle::applyStandardButtonChrome(button);
    // Only Apply passes true, so the page has one default button.
    button->setDefault(primary);
    // Minimum width from the button token, truncated to whole pixels.
    button->setMinimumWidth(int(QZUIDesign::current().component().button.minimumWidth));
    return button;
}

QLineEdit *field(const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    // The native text preparation runs first. The minimum width then comes from the form-control
    // token.
    QZNativeControlStyle::prepareNativeTextControl(field);
    field->setMinimumWidth(int(QZUIDesign::current().component().formControl.minimumTextWidth));
    return field;
}

QWidget *groupedPanel()
{
    // Held by value, so every value below comes from the same set of tokens.
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    const QZComponentTokens::ContentPanel::SurfaceStyle &grouped = tokens.component().contentPanel.grouped;
    // The surface takes a pointer to the subtle background member, together with the grouped
    // panel's corner radius.
    auto *panel = new Surface(&QZAtomicTokens::Surface::subtleBackground, grouped.cornerRadius, true);
    auto *layout = new QVBoxLayout(panel);
    // Insets come from the grouped panel tokens and spacing from the message tokens, so the block
    // matches a grouped panel's layout.
    layout->setContentsMargins(grouped.contentInsets.toMargins());
    layout->setSpacing(int(atom.message.contentSpacing));
    layout->addWidget(new QZTextLabel(QStringLiteral("Grouped panel"), atom.message.title));
    layout->addWidget(new QZTextLabel(QStringLiteral("A message block: title and detail, on the subtle surface with "
                                                     "the card corner radius and the grouped panel's insets."),
                                      atom.message.detail));
    return panel;
}

std::unique_ptr<QWidget> designTokensPage()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens &atom = tokens.atom();
    auto page = std::make_unique<ScenePage>(QStringLiteral("Design tokens"));

    // Four body labels, one per text tone, spaced by the standard layout token.
    auto *tones = row(atom.layout.standard);
    const std::pair<QZTextTone, QString> toneNames[] = {{QZTextTone::primary, QStringLiteral("Primary")},
                                                        {QZTextTone::secondary, QStringLiteral("Secondary")},
                                                        {QZTextTone::muted, QStringLiteral("Muted")},
                                                        {QZTextTone::accent, QStringLiteral("Accent")}};
    for (const auto &[tone, name] : toneNames)
        tones->addWidget(new QZTextLabel(name, atom.text.style(QZTextRole::body, tone)));
    page->addWidget(rowWidget(tones));

    auto *statuses = row(atom.layout.standard);
    const std::pair<QZTextStatusTone, QString> statusNames[] = {
        {QZTextStatusTone::info, QStringLiteral("Info")},
        {QZTextStatusTone::success, QStringLiteral("Success")},
        {QZTextStatusTone::warning, QStringLiteral("Warning")},
        {QZTextStatusTone::destructive, QStringLiteral("Destructive")}};
    // Each status tone is shown on a caption with strong emphasis.
    for (const auto &[status, name] : statusNames)
        statuses->addWidget(
            new QZTextLabel(name, atom.text.statusStyle(QZTextRole::caption, status, QZTextEmphasis::strong)));
    page->addWidget(rowWidget(statuses));

    page->addWidget(new QZTextLabel(QStringLiteral("monospaced caption 0123456789"),
                                    atom.text.style(QZTextRole::caption, QZTextTone::secondary,
                                                    QZTextEmphasis::standard, QZTextVariant::monospaced)));

    auto *buttons = row(tokens.component().actionFooterSpacing);
    buttons->addWidget(button(QStringLiteral("Apply"), true));
    buttons->addWidget(button(QStringLiteral("Cancel"), false));
    // A third button, not the default, is disabled to show that state.
    auto *disabled = button(QStringLiteral("Disabled"), false);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    page->addWidget(rowWidget(buttons));

    auto *fields = row(tokens.component().formControl.controlSpacing);
    fields->addWidget(field(QStringLiteral("Profile name")));
    // Kept in a variable so that it can take the focus once the page is complete.
    QLineEdit *focused = field(QStringLiteral("Focused field"));
    fields->addWidget(focused);
    page->addWidget(rowWidget(fields));

    page->addWidget(groupedPanel());
    // The stretch under the last row keeps the rows at the top when the page is taller than its
    // contents.
    page->rows()->addStretch();
    // setFocus on a widget whose window is not yet shown records it as that window's focus widget,
    // so this field has the focus when the page appears.
    focused->setFocus();
    return page;
}

QComboBox *popUp(bool enabled)
{
    auto *popUp = new QComboBox;
    // Three items, one of them in Japanese script.
    popUp->addItems({QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("日本語")});
    QZNativeControlStyle::prepareNativePopUpControl(popUp);
    popUp->setEnabled(enabled);
    return popUp;
}

// Qt's own controls as the kit's style draws them, in every state a page shows them in.
std::unique_ptr<QWidget> nativeControlsPage()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const qreal spacing = tokens.component().formControl.controlSpacing;
    auto page = std::make_unique<ScenePage>(QStringLiteral("Native controls"));

    auto *popUps = row(spacing);
    // Two enabled pop-ups put the focused one next to an unfocused one, and a disabled one
    // follows.
    QComboBox *focused = popUp(true);
    popUps->addWidget(focused);
    popUps->addWidget(popUp(true));
    popUps->addWidget(popUp(false));
    page->addWidget(rowWidget(popUps));

    auto *choices = row(spacing);
    auto *checked = new QCheckBox(QStringLiteral("Show hidden items"));
    checked->setChecked(true);
    auto *disabled = new QCheckBox(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto *radio = new QRadioButton(QStringLiteral("Left"));
    radio->setChecked(true);
    // Each choice, including the unnamed Right radio button, gets the hosted-control preparation
    // before it joins the row.
    for (QWidget *choice :
         std::initializer_list<QWidget *>{checked, disabled, radio, new QRadioButton(QStringLiteral("Right"))}) {
        QZNativeControlStyle::prepareNativeHostedControl(choice);
        choices->addWidget(choice);
    }
    page->addWidget(rowWidget(choices));

    auto *ranges = row(spacing);
    auto *slider = new QSlider(Qt::Horizontal);
    // QSlider and QSpinBox both default to the range 0 to 99, so 40 and 48 fall inside it.
    slider->setValue(40);
    auto *spin = new QSpinBox;
    spin->setValue(48);
    // The scroll bar skips the hosted preparation. Its range of 0 to 100 with a page step of 30
    // sets the handle length, and it is added centred vertically.
    auto *scrollBar = new QScrollBar(Qt::Horizontal);
    scrollBar->setRange(0, 100);
    scrollBar->setPageStep(30);
    scrollBar->setMinimumWidth(int(tokens.component().formControl.minimumTextWidth));
    for (QWidget *control : std::initializer_list<QWidget *>{slider, spin}) {
        QZNativeControlStyle::prepareNativeHostedControl(control);
        ranges->addWidget(control);
    }
    ranges->addWidget(scrollBar, 0, Qt::AlignVCenter);
    page->addWidget(rowWidget(ranges));
    page->rows()->addStretch();
    focused->setFocus();
    return page;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("design-tokens"), designTokensPage},
    {QStringLiteral("native-controls"), nativeControlsPage},
}};

} // namespace
