/*
 * Checks that every kit control taking Tab focus shows it visibly, in both the light and the dark
 * appearance. Each control is built fresh from a factory and placed in a window after a line edit.
 * The test tabs from that line edit through each of the control's focus stops. At every stop it
 * grabs the control and hands the image to expectFocusSeen, together with the image taken before
 * the control had focus. The tour ends when focus leaves the control or when a Tab is typed rather
 * than moving focus.
 */
#include <CoreUI/Components/ActionRowButton.h>
#include <CoreUI/Components/BusyButton.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/LinkButton.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/SelectionCardView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/CopyableValueRow.h>
#include <CoreUI/Content/DisclosureRow.h>
#include <CoreUI/Content/NavigationRow.h>
#include <CoreUI/Content/NumericStepper.h>
#include <CoreUI/Content/RadioGroup.h>
#include <CoreUI/Content/ToggleView.h>
#include <CoreUI/Style/NativeControlStyle.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <TestSupport/FocusTour.h>

#include "KitWidgetFixture.h"

using CoreUITesting::KitWidgetTest;
using CorvaneCoreUI::Appearance;

namespace {

QList<QZSelectionOption> choices()
{
    // Two options, so the radio group and the selectors have more than one choice.
    return {{QStringLiteral("one"), QStringLiteral("One")}, {QStringLiteral("two"), QStringLiteral("Two")}};
}

// A named control and the factory that builds it; the window's layout takes ownership of each
// control it makes.
struct FocusCase
{
    const char *name;
    std::function<QWidget *()> make;
};

// Every kit control that takes Tab focus, in the state a page shows it in.
const std::vector<FocusCase> &focusableControls()
{
    using Size = QZIconButtonSize;
    // The list is built once, and each entry builds a new control every time it is called, so no
    // widget is shared between windows.
    static const std::vector<FocusCase> controls = {
        {"primary button", [] { return new QZButton(QStringLiteral("Save"), std::nullopt); }},
        {"secondary button",
         [] { return new QZButton(QStringLiteral("Later"), std::nullopt, QZButtonRole::secondary); }},
        {"flat button",
         [] {
             auto *button = new QZButton(QStringLiteral("Back"), QStringLiteral("chevron.left"), QZButtonRole::tertiary,
                                         QZButtonSize::standard, 0, Qt::AlignLeft, 8);
             button->setFlat(true);
             return button;
         }},
        {"busy button", [] { return new QZBusyButton(QStringLiteral("Send")); }},
        {"plain icon button", [] { return new QZIconButton(QStringLiteral("chevron.left"), QStringLiteral("Back")); }},
        {"bordered icon button",
         [] {
             // The bordered chrome differs from the plain icon button above, so both looks are
             // checked.
             return new QZIconButton(QStringLiteral("xmark"), QStringLiteral("Close"), QZButtonRole::tertiary,
                                     Size::standard, QZIconButtonChrome::bordered);
         }},
        {"link button",
         [] { return new QZLinkButton(QStringLiteral("Learn more"), std::nullopt, QZControlDensity::regular); }},
        {"toolbar button",
         [] { return new QZToolbarButton(QStringLiteral("plus"), QStringLiteral("Add"), QZControlDensity::regular); }},
        {"action row button",
         [] { return new QZActionRowButton(QStringLiteral("Duplicate"), QStringLiteral("plus")); }},
        {"disclosure", [] { return new QZDisclosureRow(QStringLiteral("Advanced"), false, std::nullopt); }},
        {"numeric stepper", [] { return new QZNumericStepper(QStringLiteral("Size"), 4, 0, 10); }},
        {"navigation row", [] { return new QZNavigationRow(QStringLiteral("Account")); }},
        {"toggle", [] { return new QZToggleView(QStringLiteral("Sounds"), true, std::nullopt); }},
        {"check box", [] { return new QZCheckboxView(QStringLiteral("Remember"), true, std::nullopt); }},
        {"radio group",
         [] { return new QZRadioGroup(QStringLiteral("Mode"), choices(), QStringLiteral("one"), std::nullopt); }},
        {"segmented selector",
         [] { return new QZSegmentedSelector(QStringLiteral("Mode"), choices(), std::nullopt, std::nullopt); }},
        {"pop-up selector",
         [] { return new QZPopupSelector(QStringLiteral("Mode"), choices(), QStringLiteral("one"), std::nullopt); }},
        {"text input",
         [] {
             // A secure text input is listed so the hidden-entry field is checked like a plain
             // one.
             return new QZTextInputView(QStringLiteral("Name"), QStringLiteral("Ada"), std::nullopt,
                                        QZTextInputKind::secure, std::nullopt);
         }},
        {"search input",
         [] { return new QZSearchInputView(QStringLiteral("Find"), QString(), std::nullopt, std::nullopt); }},
        {"text area",
         [] { return new QZEditableTextArea(QStringLiteral("Message"), QString(), std::nullopt, std::nullopt); }},
        {"one-time code",
         [] {
             return new QZOneTimeCodeInputView(QStringLiteral("Code"), QString(), 6, QZCodeCharacterPolicy::asciiDigits,
                                               std::nullopt, std::nullopt);
         }},
        {"selection card", [] { return new QZSelectionCardView(QStringLiteral("Classic")); }},
        {"copyable value",
         [] { return new QZCopyableValueRow(QStringLiteral("ID"), QStringLiteral("42"), QStringLiteral("Copy")); }},
    };
    return controls;
}

class FocusRingTest : public KitWidgetTest
{
};

// A user tabs from a field before the control through each of its stops until the focus leaves it again: at every
// stop the control must show the focus where it can be seen against how it looked without it.
TEST_F(FocusRingTest, EveryControlThatTakesTabFocusShowsItInBothAppearances)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        // The appearance is set for the whole application before the controls of that pass are
        // built.
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        for (const FocusCase &c : focusableControls()) {
            SCOPED_TRACE(std::string(c.name) + (appearance == Appearance::dark ? ", dark" : ", light"));
            // A fresh window per control keeps the focus state of one case from affecting the
            // next.
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            auto *before = new QLineEdit;
            QWidget *control = c.make();
            layout->addWidget(before);
            layout->addWidget(control);
            window.show();
            window.activateWindow();
            // Focus changes and Tab key events need an active window, so the case stops here if it
            // never becomes active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // Focus starts on the field before the control, so the first Tab moves into the
            // control.
            before->setFocus(Qt::OtherFocusReason);
            // The reference image is taken while the line edit holds focus, so it shows the
            // control without focus.
            const QImage unfocused = control->grab().toImage();
            int stops = 0;
            QWidget *previous = before;
            for (;;) {
                // Each Tab is sent to the widget that held focus at the last stop, as the user's
                // key would be.
                QTest::keyClick(previous, Qt::Key_Tab);
                QWidget *focused = QApplication::focusWidget();
                // The tour ends when no widget has focus or the focused widget is outside the
                // control.
                if (!focused || !control->isAncestorOf(focused))
                    break;
                ++stops;
                BerthixTesting::expectFocusSeen(
                    control->grab().toImage(), unfocused,
                    "stop " + std::to_string(stops) + ", " + BerthixTesting::describeStop(focused));
                // A text area types the Tab instead.
                if (focused == previous || stops > 10)
                    break;
                previous = focused;
            }
            // A control the first Tab passes over entirely has zero stops and fails here.
            EXPECT_GT(stops, 0) << "the control takes no Tab focus";
        }
    }
}

} // namespace
