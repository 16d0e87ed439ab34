// Every kit control that takes Tab focus, each pictured while it has the focus: one window holds the focus at a time,
// so each sample is photographed in an active window of its own and shown as that picture.

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/LinkButton.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/DisclosureRow.h>
#include <CoreUI/Content/NavigationRow.h>
#include <CoreUI/Content/NumericStepper.h>
#include <CoreUI/Content/RadioGroup.h>
#include <CoreUI/Content/Stepper.h>
#include <CoreUI/Content/ToggleView.h>
#include <CoreUI/Style/NativeControlStyle.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;

namespace {

// Builds one page with a picture of each focusable kit control as it looks with Tab focus.
// FocusSample pairs a caption with a factory and an optional function that picks the Tab stop.
// focusedPicture puts a fresh control on a page-surface window, makes that window active, focuses
// the stop and grabs the window. focusedControls runs this for each sample in order, and a sample
// with an empty caption appears under the caption of the sample before it.
struct FocusSample
{
    QString caption;
    std::function<QWidget *()> make;
    // The Tab stop pictured: the control's first unless given.
    std::function<QWidget *(QWidget *control)> stop = nullptr;
};

// The control as a user sees it after tabbing to it: on a page surface, in the key window, with the focus.
QPixmap focusedPicture(const FocusSample &sample)
{
    // The control is new on each call and goes into the window's layout, so it is deleted with the
    // stack-held window at return. Only the grab survives.
    QWidget *control = sample.make();
    CoreUIScenes::Surface window(&QZAtomicTokens::Surface::pageBackground);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(control);
    window.show();
    // The window is made active, so the focused control is drawn as it is in an active window.
    QApplication::setActiveWindow(&window);
    // Without a stop function the walk starts at the control itself. For the numeric stepper it
    // starts at its inner stepper.
    QWidget *stop = sample.stop ? sample.stop(control) : control;
    // Walks the focus chain to the first widget that accepts Tab focus. The walk stops before the
    // chain would wrap back to the control, so it ends even when no widget qualifies.
    while (!(stop->focusPolicy() & Qt::TabFocus) && stop->nextInFocusChain() != control)
        stop = stop->nextInFocusChain();
    stop->setFocus(Qt::TabFocusReason);
    return window.grab();
}

std::unique_ptr<QWidget> focusedControls()
{
    // Copied into the two factories that use it.
    const QList<QZSelectionOption> sizes{{QStringLiteral("s"), QStringLiteral("Small")},
                                         {QStringLiteral("l"), QStringLiteral("Large")}};
    // Samples with an empty caption fall under the caption before them. Both buttons share one
    // caption, and the radio group and switch appear under the check box caption.
    const FocusSample samples[] = {
        {QStringLiteral("Primary and secondary buttons"),
         [] { return new QZButton(QStringLiteral("Continue"), std::nullopt); }},
        {QString(), [] { return new QZButton(QStringLiteral("Not Now"), std::nullopt, QZButtonRole::secondary); }},
        {QStringLiteral("Icon button (Back, banner close, password reveal)"),
         [] { return new QZIconButton(QStringLiteral("chevron.left"), QStringLiteral("Back")); }},
        {QStringLiteral("Link button"),
         [] {
             return new QZLinkButton(QStringLiteral("Privacy Policy"), QStringLiteral("arrow.up.right"),
                                     QZControlDensity::regular);
         }},
        {QStringLiteral("Disclosure"),
         [] { return new QZDisclosureRow(QStringLiteral("Advanced options"), false, std::nullopt); }},
        {QStringLiteral("Numeric stepper"), [] { return new QZNumericStepper(QStringLiteral("Columns"), 6, 2, 12); },
         [](QWidget *control) -> QWidget * { return static_cast<QZNumericStepper *>(control)->stepper(); }},
        {QStringLiteral("Navigation row"), [] { return new QZNavigationRow(QStringLiteral("Account")); }},
        {QStringLiteral("Check box, radio button and switch"),
         [] { return new QZCheckboxView(QStringLiteral("Open at login"), true, std::nullopt); }},
        {QString(),
         [sizes] { return new QZRadioGroup(QStringLiteral("Icon size"), sizes, QStringLiteral("s"), std::nullopt); }},
        {QString(), [] { return new QZToggleView(QStringLiteral("Play sounds"), false, std::nullopt); }},
        {QStringLiteral("Pop-up selector"),
         [sizes] {
             return new QZPopupSelector(QStringLiteral("Icon size"), sizes, QStringLiteral("l"), std::nullopt);
         }},
    };
    auto page = std::make_unique<ScenePage>(QStringLiteral("Keyboard focus"));
    for (const FocusSample &sample : samples) {
        if (!sample.caption.isEmpty())
            page->addCaption(sample.caption);
        auto *picture = new QLabel;
        // Each sample is made, focused and grabbed in turn, and the label holds the resulting
        // pixmap.
        picture->setPixmap(focusedPicture(sample));
        page->addWidget(picture);
    }
    return page;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("focused-controls"), focusedControls},
}};

} // namespace
