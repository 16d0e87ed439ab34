// The kit's buttons: push buttons by role, size and state, symbol, link and toolbar buttons, and the busy button.

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <CoreUI/Components/BusyButton.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Components/LinkButton.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Style/NativeControlStyle.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;
using CorvaneCoreUI::StackLayout;

namespace {

// Wraps the buttons in a horizontal stack, 8 apart and centred on the cross axis. The trailing
// stretch keeps them packed at the leading edge instead of spread across the row. Adding to the
// layout gives each child to the row.
QWidget *row(std::initializer_list<QWidget *> children)
{
    auto *row = new QWidget;
    auto *layout = new StackLayout(Qt::Horizontal, row);
    layout->setSpacing(8);
    layout->setStackAlignment(StackLayout::Alignment::center);
    for (QWidget *child : children)
        layout->addWidget(child);
    layout->addStretch();
    return row;
}

// A synthetic enter event, delivered at once through sendEvent, so the button takes its hover
// state without a real pointer. It returns its argument so that calls nest inside a row list.
QWidget *hovered(QWidget *button)
{
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(button, &enter);
    return button;
}

// Sends a press with no release, so the picture shows whatever state the button keeps between the
// two.
QWidget *pressed(QWidget *button)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(button, &press);
    return button;
}

QWidget *disabled(QWidget *button)
{
    button->setEnabled(false);
    return button;
}

// Puts the role before the optional symbol, so the common call is just a title and a role. The
// constructor takes the symbol first.
QZButton *button(const QString &title, QZButtonRole role, std::optional<QString> symbol = std::nullopt)
{
    return new QZButton(title, symbol, role);
}

// Each state gets its own button so one picture holds them all. Disabled variants of the
// secondary, tertiary and destructive roles sit in a second row under their enabled twins.
std::unique_ptr<QWidget> pushButtons()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Buttons"));
    using Role = QZButtonRole;
    page->addCaption(QStringLiteral("Primary: normal, hovered, pressed, disabled"));
    page->addWidget(
        row({button(QStringLiteral("Save"), Role::primary), hovered(button(QStringLiteral("Hovered"), Role::primary)),
             pressed(button(QStringLiteral("Pressed"), Role::primary)),
             disabled(button(QStringLiteral("Disabled"), Role::primary))}));
    page->addCaption(QStringLiteral("Secondary, tertiary, destructive, and each disabled"));
    page->addWidget(
        row({button(QStringLiteral("Cancel"), Role::secondary), button(QStringLiteral("Skip"), Role::tertiary),
             button(QStringLiteral("Delete"), Role::destructive)}));
    page->addWidget(row({disabled(button(QStringLiteral("Cancel"), Role::secondary)),
                         disabled(button(QStringLiteral("Skip"), Role::tertiary)),
                         disabled(button(QStringLiteral("Delete"), Role::destructive))}));
    page->addCaption(QStringLiteral("Symbols, a prominent size, a leading title with an inset, focus"));
    auto *focused = button(QStringLiteral("Focused"), Role::secondary);
    page->addWidget(row({button(QStringLiteral("Export"), Role::primary, QZSymbolName(u"square.and.arrow.up")),
                         button(QStringLiteral("Remove"), Role::destructive, QZSymbolName(u"trash")), focused}));
    // The second button passes its size, width, alignment and inset explicitly, rather than only a
    // title, symbol and role.
    page->addWidget(row({new QZButton(QStringLiteral("Continue"), std::nullopt, Role::primary, QZButtonSize::prominent),
                         new QZButton(QStringLiteral("Leading"), QZSymbolName(u"doc.text"), Role::secondary,
                                      QZButtonSize::standard, 160, Qt::AlignLeading, 12)}));
    // Called after the button is in the page, so it becomes the page window's focus widget.
    // Activating the window when rendering then makes its focus visible.
    focused->setFocus();
    return page;
}

// Every icon button uses the same trash symbol, so only role, size and chrome vary. The first row
// runs compact first, then standard, each through the four roles.
std::unique_ptr<QWidget> symbolButtons()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Symbol, link and toolbar buttons"));
    using Role = QZButtonRole;
    const auto icon = [](Role role, QZIconButtonSize size, QZIconButtonChrome chrome) {
        return new QZIconButton(QZSymbolName(u"trash"), QStringLiteral("Remove"), role, size, chrome);
    };
    page->addCaption(QStringLiteral("Compact and standard, plain: primary, secondary, tertiary, destructive"));
    page->addWidget(row({icon(Role::primary, QZIconButtonSize::compact, QZIconButtonChrome::plain),
                         icon(Role::secondary, QZIconButtonSize::compact, QZIconButtonChrome::plain),
                         icon(Role::tertiary, QZIconButtonSize::compact, QZIconButtonChrome::plain),
                         icon(Role::destructive, QZIconButtonSize::compact, QZIconButtonChrome::plain),
                         icon(Role::primary, QZIconButtonSize::standard, QZIconButtonChrome::plain),
                         icon(Role::secondary, QZIconButtonSize::standard, QZIconButtonChrome::plain),
                         icon(Role::tertiary, QZIconButtonSize::standard, QZIconButtonChrome::plain),
                         icon(Role::destructive, QZIconButtonSize::standard, QZIconButtonChrome::plain)}));
    page->addCaption(QStringLiteral("Bordered, and disabled"));
    page->addWidget(row({icon(Role::tertiary, QZIconButtonSize::standard, QZIconButtonChrome::bordered),
                         icon(Role::primary, QZIconButtonSize::standard, QZIconButtonChrome::bordered),
                         disabled(icon(Role::destructive, QZIconButtonSize::standard, QZIconButtonChrome::bordered)),
                         disabled(icon(Role::primary, QZIconButtonSize::standard, QZIconButtonChrome::plain))}));
    page->addCaption(QStringLiteral("Links and toolbar buttons"));
    page->addWidget(row(
        {new QZLinkButton(QStringLiteral("Learn more"), std::nullopt, QZControlDensity::regular),
         new QZLinkButton(QStringLiteral("Open the guide"), QZSymbolName(u"doc.text"), QZControlDensity::regular),
         new QZToolbarButton(QZSymbolName(u"square.and.arrow.up"), QStringLiteral("Share"), QZControlDensity::regular),
         disabled(new QZToolbarButton(QZSymbolName(u"trash"), QStringLiteral("Remove"), QZControlDensity::regular))}));
    // Focus goes to the page itself, not to any button, so no control here is pictured focused.
    page->setFocus();
    return page;
}

// Each busy button sits beside an idle twin built the same way. setBusy with a title swaps in that
// title, while setBusy alone keeps the button's own.
std::unique_ptr<QWidget> busyButtons()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Busy button"));
    auto *busy = new QZBusyButton(QStringLiteral("Send code"), QZSymbolName(u"square.and.arrow.up"));
    busy->setBusy(true, QStringLiteral("Sending…"));
    auto *busyKeepingTitle = new QZBusyButton(QStringLiteral("Sign in"), QZButtonRole::secondary);
    busyKeepingTitle->setBusy(true);
    page->addCaption(QStringLiteral("Idle, busy with a busy title, busy keeping its title"));
    page->addWidget(row(
        {new QZBusyButton(QStringLiteral("Send code"), QZSymbolName(u"square.and.arrow.up")), busy, busyKeepingTitle}));
    auto *prominentBusy =
        new QZBusyButton(QStringLiteral("Create account"), QZButtonRole::primary, QZButtonSize::prominent);
    prominentBusy->setBusy(true, QStringLiteral("Creating…"));
    page->addCaption(QStringLiteral("Prominent, idle and busy"));
    page->addWidget(
        row({new QZBusyButton(QStringLiteral("Create account"), QZButtonRole::primary, QZButtonSize::prominent),
             prominentBusy}));
    page->setFocus();
    return page;
}

// A static registration at namespace scope. These names must pass chooseScenes' check (letters,
// digits and hyphens only, and unique across every registered scene) or every run fails. They also
// start each PNG file name.
const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("buttons"), pushButtons},
    {QStringLiteral("symbol-buttons"), symbolButtons},
    {QStringLiteral("busy-button"), busyButtons},
}};

} // namespace
