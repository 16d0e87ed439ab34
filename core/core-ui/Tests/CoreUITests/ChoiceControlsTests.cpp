/*
 * Tests the kit's choice controls (checkbox, switch and disclosure rows, radio groups, pop-up and
 * segmented selectors, and the numeric stepper) for what they report, what they show and how the
 * style lays out and draws them. The rule checked most often is that onChange hears what the user
 * does, such as a click, a key press or an activated signal, and does not hear state set in code.
 * The click helper sizes a control to its hint before clicking its centre, and BooleanRow lets
 * three row types share one table. The fixture pins the default locale to US English while each
 * test runs, so the stepper's labels are predictable.
 */
#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/DisclosureRow.h>
#include <CoreUI/Content/NumericStepper.h>
#include <CoreUI/Content/RadioGroup.h>
#include <CoreUI/Content/Stepper.h>
#include <CoreUI/Content/Switch.h>
#include <CoreUI/Content/ToggleView.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

#include "KitWidgetFixture.h"

#include <cmath>

using CorvaneCoreUI::Appearance;

namespace {

class ChoiceControlsTest : public CoreUITesting::KitWidgetTest
{
protected:
    // US English gives a point as the decimal separator, so a label reads "3.46"; the destructor
    // puts the system locale back for later tests.
    ChoiceControlsTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~ChoiceControlsTest() override { QLocale::setDefault(QLocale::system()); }
};

// Shared options whose order is relied on: the radio tests use buttons 0, 1 and 2 as s, m and l.
const QList<QZSelectionOption> sizes{{QStringLiteral("s"), QStringLiteral("Small")},
                                     {QStringLiteral("m"), QStringLiteral("Medium")},
                                     {QStringLiteral("l"), QStringLiteral("Large")}};

void click(QWidget *control)
{
    // A control that is not yet laid out may have no useful size, so it is sized to its hint
    // first; otherwise its centre would not lie on anything clickable.
    control->resize(control->sizeHint());
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// A boolean row under test: its control, what the user clicks, and the state read back and set in code.
struct BooleanRow
{
    const char *name;
    // Builds the row with a closure that appends every onChange value to heard; heard is captured
    // by reference, so the caller must keep it alive longer than the view, as the test does by
    // declaring it first.
    std::function<std::unique_ptr<QWidget>(std::vector<bool> &heard)> make;
    // Finds the button the user clicks inside the row; isOn and setOn read and set the row's state
    // from code.
    std::function<QAbstractButton *(QWidget *)> control;
    std::function<bool(QWidget *)> isOn;
    std::function<void(QWidget *, bool)> setOn;
};

template<typename Row>
BooleanRow booleanRow(const char *name, std::function<QAbstractButton *(Row *)> control)
{
    return {
        name,
        [](std::vector<bool> &heard) {
            // Every row starts off, with a title and a helper line.
            auto row = std::make_unique<Row>(QStringLiteral("Show hidden"), false, QStringLiteral("Also folders."));
            row->onChange = [&heard](bool on) { heard.push_back(on); };
            return std::unique_ptr<QWidget>(std::move(row));
        },
        [control](QWidget *view) { return control(static_cast<Row *>(view)); },
        [](QWidget *view) {
            // The disclosure row names its state expanded while the others name it on; if
            // constexpr keeps the other branch from being compiled for a type that lacks that
            // method.
            if constexpr (std::is_same_v<Row, QZDisclosureRow>)
                return static_cast<Row *>(view)->isExpanded();
            else
                return static_cast<Row *>(view)->isOn();
        },
        [](QWidget *view, bool on) {
            if constexpr (std::is_same_v<Row, QZDisclosureRow>)
                static_cast<Row *>(view)->setExpanded(on);
            else
                static_cast<Row *>(view)->setOn(on);
        },
    };
}

TEST_F(ChoiceControlsTest, BooleanRowsReportEveryUserClickAndNoStateSetInCode)
{
    const BooleanRow table[] = {
        booleanRow<QZCheckboxView>("checkbox",
                                   [](QZCheckboxView *view) -> QAbstractButton * { return view->checkbox(); }),
        booleanRow<QZToggleView>("switch row", [](QZToggleView *view) -> QAbstractButton * { return view->toggle(); }),
        booleanRow<QZDisclosureRow>("disclosure row",
                                    [](QZDisclosureRow *view) -> QAbstractButton * { return view->disclosure(); }),
    };
    for (const BooleanRow &row : table) {
        SCOPED_TRACE(row.name);
        std::vector<bool> heard;
        const std::unique_ptr<QWidget> view = row.make(heard);
        // Turning the row on and then off from code must not be reported.
        row.setOn(view.get(), true);
        row.setOn(view.get(), false);
        EXPECT_TRUE(heard.empty());

        // The first click turns the row on and the second turns it off, so exactly true and then
        // false are heard.
        click(row.control(view.get()));
        EXPECT_TRUE(row.isOn(view.get()));
        click(row.control(view.get()));
        EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    }
}

TEST_F(ChoiceControlsTest, HelperLinesShowOnlyWithText)
{
    for (const std::optional<QString> &helper :
         {std::optional<QString>(), std::optional(QString()), std::optional(QStringLiteral("Shown under the box."))}) {
        const bool shown = helper && !helper->isEmpty();
        QZCheckboxView checkbox(QStringLiteral("Box"), false, helper);
        EXPECT_EQ(!checkbox.detailLabel()->isHidden(), shown);
        // An empty title hides the switch row's title label.
        QZToggleView toggle(QString(), false, helper);
        EXPECT_EQ(!toggle.detailLabel()->isHidden(), shown);
        EXPECT_TRUE(toggle.titleLabel()->isHidden());
        // The helper also becomes the switch's accessible description, and an absent helper gives
        // an empty one.
        EXPECT_EQ(toggle.toggle()->accessibleDescription(), helper.value_or(QString()));
    }
}

TEST_F(ChoiceControlsTest, DisclosureUpdateKeepsTheStateUnlessGivenOne)
{
    QZDisclosureRow row(QStringLiteral("Details"), true, std::nullopt);
    std::vector<bool> heard;
    row.onChange = [&](bool on) { heard.push_back(on); };
    // No state is given here, so the row stays expanded with its arrow pointing down.
    row.update(QStringLiteral("More"), std::nullopt, std::nullopt);
    EXPECT_TRUE(row.isExpanded());
    EXPECT_EQ(row.disclosure()->arrowType(), Qt::DownArrow);
    // Collapsing through update turns the arrow right, and like the update before it this is not
    // reported.
    row.update(QStringLiteral("More"), std::nullopt, false);
    EXPECT_FALSE(row.isExpanded());
    EXPECT_EQ(row.disclosure()->arrowType(), Qt::RightArrow);
    EXPECT_TRUE(heard.empty());
}

// An opened disclosure shows it by its arrow alone: the style drew a grey panel round its title while it was on.
TEST_F(ChoiceControlsTest, AnOpenedDisclosureDrawsNoPanelRoundItsTitle)
{
    for (const auto appearance : {CorvaneCoreUI::Appearance::light, CorvaneCoreUI::Appearance::dark}) {
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        QZDisclosureRow open(QStringLiteral("Details"), true, std::nullopt);
        QZDisclosureRow closed(QStringLiteral("Details"), false, std::nullopt);
        for (QZDisclosureRow *row : {&open, &closed}) {
            row->resize(row->sizeHint());
            // Both buttons fill their background, so any panel drawn round the open one shows up
            // as a difference from the closed one.
            row->disclosure()->setAutoFillBackground(true);
        }
        const QImage opened = open.disclosure()->grab().toImage();
        const QImage shut = closed.disclosure()->grab().toImage();
        // A pixel two in from the top-right corner, which a panel round the title would cover.
        const QPoint corner(opened.width() - 2, 2);
        EXPECT_EQ(opened.pixelColor(corner), shut.pixelColor(corner));
    }
}

// A pop-up's title stands in from its edge as a button's does and clear of its arrow: Fusion put it three pixels from
// the edge, where the focus ring's rounded corner ran into it, and a long title against the arrow.
TEST_F(ChoiceControlsTest, APopUpsTitleStandsClearOfItsEdgeAndItsArrow)
{
    QZPopupSelector popup(QString(), {{QStringLiteral("system"), QStringLiteral("System Default")}}, std::nullopt,
                          std::nullopt);
    // The selector wraps a QComboBox, which is found as a child so the style's layout of it can be
    // queried.
    auto *combo = popup.findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    combo->resize(combo->sizeHint());
    // The option is filled as the combo box would fill it for painting, so the style returns the
    // same edit field and arrow rectangles it uses when drawing.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = combo->rect();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    // The title stands at least 8 pixels in from the left edge, leaves a gap of at least 4 pixels
    // before the arrow, and has room for its whole text.
    EXPECT_GE(field.left(), 8);
    EXPECT_GE(arrow.left() - field.right(), 4);
    EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(QStringLiteral("System Default")));
}

TEST_F(ChoiceControlsTest, RadioGroupReportsEveryClickAndKeepsAnUnknownId)
{
    struct Case
    {
        const char *name;
        std::optional<QString> selectedID;
        std::optional<QString> readBack;
        int buttonOn; // -1: none
    };
    const Case table[] = {
        {"given id", QStringLiteral("m"), QStringLiteral("m"), 1},
        {"no id takes the first", std::nullopt, QStringLiteral("s"), 0},
        {"unknown id is kept with no button on", QStringLiteral("xl"), QStringLiteral("xl"), -1},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        QZRadioGroup group(QStringLiteral("Size"), sizes, row.selectedID, std::nullopt);
        QStringList heard;
        group.onChange = [&](const QString &id) { heard.append(id); };
        EXPECT_EQ(group.selectedID(), row.readBack);
        for (int index = 0; index < group.buttons().size(); ++index)
            EXPECT_EQ(group.buttons()[index]->isChecked(), index == row.buttonOn) << index;

        // Setting an id from code is not reported, even an id that no option has.
        group.setSelectedID(QStringLiteral("nothing"));
        EXPECT_EQ(group.selectedID(), QStringLiteral("nothing"));
        EXPECT_TRUE(heard.isEmpty());

        // Clicking the selected option again reports again, and leaves it on.
        click(group.buttons()[2]);
        click(group.buttons()[2]);
        EXPECT_EQ(heard, QStringList({QStringLiteral("l"), QStringLiteral("l")}));
        EXPECT_TRUE(group.buttons()[2]->isChecked());
        EXPECT_FALSE(group.buttons()[0]->isChecked());
    }
}

TEST_F(ChoiceControlsTest, PopupOptionsWithOneTitleReportTheirOwnIds)
{
    // Two options share one title, so the selector must report them by index and not by title.
    const QList<QZSelectionOption> twins{{QStringLiteral("home"), QStringLiteral("Applications")},
                                         {QStringLiteral("system"), QStringLiteral("Applications")}};
    QZPopupSelector selector(QStringLiteral("Folder"), twins, QStringLiteral("system"), std::nullopt);
    QStringList heard;
    selector.onChange = [&](const QString &id) { heard.append(id); };
    EXPECT_EQ(selector.popup()->currentIndex(), 1);
    // Each choice is made as the user would make it, by setting the index and emitting activated;
    // choosing index 1 a second time is reported again.
    for (int index : {0, 1, 1}) {
        selector.popup()->setCurrentIndex(index);
        Q_EMIT selector.popup()->activated(index);
    }
    EXPECT_EQ(heard, QStringList({QStringLiteral("home"), QStringLiteral("system"), QStringLiteral("system")}));
}

TEST_F(ChoiceControlsTest, StepperClampsAndFormatsWithoutReporting)
{
    struct Case
    {
        const char *name;
        double value;
        double step;
        double readBack;
        const char *shown;
    };
    // The value read back keeps its fraction while the label is rounded to the step: a whole step
    // shows "3" for 3.4, a half step shows "3.46" for 3.456, values past the range are clamped to
    // it, and 1234.5 has no group separator.
    const Case table[] = {
        {"whole step shows no fraction", 3.4, 1, 3.4, "3"},
        {"half step shows up to two digits", 3.456, 0.5, 3.456, "3.46"},
        {"above the range", 12, 1, 10, "10"},
        {"below the range", -5, 1, 0, "0"},
        {"large values are not grouped", 1234.5, 0.25, 1234.5, "1234.5"},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        // Arguments are title, starting value, minimum, maximum and step; the large case gets a
        // maximum of 2000 so that 1234.5 is not clamped.
        QZNumericStepper stepper(QStringLiteral("Columns"), 5, 0, row.value > 1000 ? 2000 : 10, row.step);
        int calls = 0;
        stepper.onChange = [&](double) { ++calls; };
        stepper.setValue(row.value);
        EXPECT_DOUBLE_EQ(stepper.value(), row.readBack);
        EXPECT_DOUBLE_EQ(stepper.stepper()->value(), row.readBack);
        EXPECT_EQ(stepper.valueLabel()->text(), QString::fromUtf8(row.shown));
        // setValue is never reported, not even when it clamps.
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(ChoiceControlsTest, StepperReportsEveryUserMoveUnsnapped)
{
    // No step is given here; the up and down clicks below move by 1.
    QZNumericStepper stepper(QStringLiteral("Columns"), 3, 0, 10);
    std::vector<double> heard;
    stepper.onChange = [&](double value) { heard.push_back(value); };
    // Moving the slider to an eighth of its maximum is a drag to an eighth of the range 0 to 10,
    // that is 1.25, and it is reported.
    stepper.slider()->setSliderPosition(stepper.slider()->maximum() / 8); // a drag through 1.25
    // Up adds one step to the unsnapped 1.25, giving 2.25 rather than a whole number, and down
    // returns to 1.25.
    click(stepper.stepper()->upButton());
    click(stepper.stepper()->downButton());
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_DOUBLE_EQ(heard[0], 1.25);
    EXPECT_DOUBLE_EQ(heard[1], 2.25);
    EXPECT_DOUBLE_EQ(heard[2], 1.25);
    EXPECT_DOUBLE_EQ(stepper.value(), 1.25);
}

TEST_F(ChoiceControlsTest, TheStepperThePageFocusesStepsWithUpAndDownWithinTheRange)
{
    QZNumericStepper stepper(QStringLiteral("Columns"), 9, 0, 10, 0.5);
    std::vector<double> heard;
    stepper.onChange = [&](double value) { heard.push_back(value); };
    // Keys are sent to the widget the page would focus first.
    QWidget *focused = stepper.preferredFirstResponder();
    const std::pair<Qt::Key, const char *> keys[] = {
        {Qt::Key_Up, "9.5"}, {Qt::Key_Up, "10"}, {Qt::Key_Up, "10"}, {Qt::Key_Down, "9.5"}, {Qt::Key_Space, "9.5"},
    };
    for (const auto &[key, shown] : keys) {
        QTest::keyClick(focused, key);
        EXPECT_EQ(stepper.valueLabel()->text(), QString::fromUtf8(shown)) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(heard, (std::vector<double>{9.5, 10, 10, 9.5}));
}

// The contrast ratio of two opaque colours, as accessibility guidelines measure it.
double contrastRatio(const QColor &a, const QColor &b)
{
    // Relative luminance, with each sRGB channel made linear first; the ratio adds 0.05 to both
    // luminances, so black against white gives 1.05 / 0.05 = 21.
    const auto luminance = [](const QColor &color) {
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

struct IndicatorCase
{
    const char *name;
    // Builds a button parented under host, so host deletes it at the end of each case; indicator
    // names the sub-element that locates its indicator.
    std::function<QAbstractButton *(QWidget *host)> make;
    QStyle::SubElement indicator;
};

TEST_F(ChoiceControlsTest, CheckBoxAndRadioIndicatorsStandOutFromTheSurfaceInBothAppearances)
{
    const auto checkbox = [](bool on) {
        return [on](QWidget *host) {
            auto *view = new QZCheckboxView(QStringLiteral("Show"), on, std::nullopt);
            view->setParent(host);
            return static_cast<QAbstractButton *>(view->checkbox());
        };
    };
    // The first button is always the one measured: selecting s turns it on and selecting m leaves
    // it off.
    const auto radio = [](const char *selected) {
        return [selected](QWidget *host) {
            auto *group = new QZRadioGroup(QStringLiteral("Size"), sizes, QString::fromLatin1(selected), std::nullopt);
            group->setParent(host);
            return static_cast<QAbstractButton *>(group->buttons()[0]);
        };
    };
    const IndicatorCase cases[] = {
        {"check box off", checkbox(false), QStyle::SE_CheckBoxIndicator},
        {"check box on", checkbox(true), QStyle::SE_CheckBoxIndicator},
        {"radio button off", radio("m"), QStyle::SE_RadioButtonIndicator},
        {"radio button on", radio("s"), QStyle::SE_RadioButtonIndicator},
    };
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        CorvaneCoreUI::setApplicationAppearance(*qApp, appearance);
        for (const IndicatorCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (appearance == Appearance::dark ? ", dark" : ", light"));
            QWidget host;
            QAbstractButton *button = c.make(&host);
            host.resize(300, 60);
            host.show();
            // The button is made 200 wide, so its top-right pixel lies past the label and can be
            // read as the surface.
            button->resize(200, button->sizeHint().height());
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect indicator = button->style()->subElementRect(c.indicator, &option, button);
            const QImage image = button->grab().toImage();
            const QColor surface = image.pixelColor(image.width() - 1, 0);
            // The indicator's left edge at its vertical centre is taken as its border, which must
            // reach a 3:1 ratio against the surface.
            const QColor edge = image.pixelColor(indicator.left(), indicator.center().y());
            EXPECT_GE(contrastRatio(edge, surface), 3.0)
                << "edge " << edge.name().toStdString() << " on " << surface.name().toStdString();
        }
    }
}

// A closure may replace itself and the options while it runs: what it captured must live until it returns (the
// sanitizer reports a read of a destroyed capture).
TEST_F(ChoiceControlsTest, ClosuresMayReplaceThemselvesAndTheOptions)
{
    QStringList heard;
    const auto selfReplacing = [&heard](auto &selector) {
        // The tag lives in a shared_ptr owned by the closure, and the closure clears onChange,
        // destroying itself, before it reads the tag; the tag has to outlive that.
        return [&heard, &selector, tag = std::make_shared<QString>(QStringLiteral("heard "))](const QString &id) {
            selector.onChange = nullptr;
            selector.update(QStringLiteral("Size"), {{QStringLiteral("x"), QStringLiteral("X")}}, std::nullopt,
                            std::nullopt);
            heard.append(*tag + id);
        };
    };
    QZPopupSelector popup(QStringLiteral("Size"), sizes, std::nullopt, std::nullopt);
    popup.onChange = selfReplacing(popup);
    // Index 1 is m, so the pop-up reports "heard m".
    popup.popup()->setCurrentIndex(1);
    Q_EMIT popup.popup()->activated(1);

    QZSegmentedSelector segmented(QStringLiteral("Size"), sizes, std::nullopt, std::nullopt);
    segmented.onChange = selfReplacing(segmented);
    // Right moves the segmented selector from the first segment to m.
    QTest::keyClick(segmented.segmented(), Qt::Key_Right);

    QZRadioGroup radio(QStringLiteral("Size"), sizes, std::nullopt, std::nullopt);
    radio.onChange = selfReplacing(radio);
    // Clicking the third radio button reports l, and the closure then leaves the group with its
    // single x option.
    click(radio.buttons()[2]);

    EXPECT_EQ(heard, QStringList({QStringLiteral("heard m"), QStringLiteral("heard m"), QStringLiteral("heard l")}));
    EXPECT_EQ(radio.options().size(), 1);
}

} // namespace
