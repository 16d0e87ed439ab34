// The surfaces: selection cards in each of their states, separators and a root surface, and the action footer.

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/SelectionCardView.h>
#include <CoreUI/Components/SeparatorView.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;
using CorvaneCoreUI::StackLayout;

namespace {

// Builds a horizontal StackLayout row with fill alignment, adding the children in order, each with
// a stretch factor of 1; the spacing between them defaults to 12.
QWidget *row(std::initializer_list<QWidget *> children, int spacing = 12)
{
    auto *row = new QWidget;
    auto *layout = new StackLayout(Qt::Horizontal, row);
    layout->setSpacing(spacing);
    layout->setStackAlignment(StackLayout::Alignment::fill);
    for (QWidget *child : children)
        layout->addWidget(child, 1);
    return row;
}

// Every card carries the same "doc.text" symbol, so the samples differ only in title, detail and
// state.
QZSelectionCardView *card(const QString &title, const QString &detail)
{
    return new QZSelectionCardView(title, detail, QZSymbolName(u"doc.text"));
}

// The hovered and pressed looks come from real events sent straight to the cards, not from
// setters. Selection is set directly. The first card in the row is a plain one built inline, so
// the row runs normal, hovered, pressed and selected from left to right.
std::unique_ptr<QWidget> selectionCards()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Selection cards"));
    auto *hovered = card(QStringLiteral("Hovered"), QStringLiteral("Under the pointer"));
    // The local, scene and global positions are all (4, 4), a point just inside the card's
    // top-left corner.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(hovered, &enter);
    auto *pressed = card(QStringLiteral("Pressed"), QStringLiteral("Held down"));
    // A left-button press at the same point. No release is ever sent, so nothing undoes whatever
    // state the press set.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(pressed, &press);
    // Drops any focus the press gave the card, so that only the pressed look shows on it.
    pressed->clearFocus();
    auto *selected = card(QStringLiteral("Selected"), QStringLiteral("The current choice"));
    selected->setSelected(true);
    page->addCaption(QStringLiteral("Normal, hovered, pressed, selected"));
    page->addWidget(row({card(QStringLiteral("Privacy Policy"), QStringLiteral("How your data is handled")), hovered,
                         pressed, selected}));
    page->addCaption(QStringLiteral("A long detail stops after two lines"));
    // The detail is long enough to need more than two lines, which shows where the card cuts it
    // off.
    page->addWidget(new QZSelectionCardView(
        QStringLiteral("Open Source Licences"),
        QStringLiteral("The licences of the libraries this application is built with, each with its full text, its "
                       "authors and the address where its source code can be found."),
        QZSymbolName(u"doc.text")));
    // Nothing here shows focus: the page holds it.
    page->setFocus();
    return page;
}

// Apart from the others: the offscreen screen caps a window at two thirds of its height.
std::unique_ptr<QWidget> unavailableAndFocusedSelectionCards()
{
    // Two cards are disabled with `setSurfaceEnabled(false)`. The second is made selected before
    // it is disabled, so it shows both states at once.
    auto page = std::make_unique<ScenePage>(QStringLiteral("Selection cards: disabled and focused"));
    auto *disabled = card(QStringLiteral("Disabled"), QStringLiteral("Not available now"));
    disabled->setSurfaceEnabled(false);
    auto *disabledSelected = card(QStringLiteral("Disabled"), QStringLiteral("Selected"));
    disabledSelected->setSelected(true);
    disabledSelected->setSurfaceEnabled(false);
    auto *focused = card(QStringLiteral("Focused"), QStringLiteral("Reached with Tab"));
    page->addCaption(QStringLiteral("Disabled, disabled and selected, focused, title only"));
    // The last card is built with the title-only constructor, so it has no detail line.
    page->addWidget(row({disabled, disabledSelected, focused, new QZSelectionCardView(QStringLiteral("Title only"))}));
    // Focus is given once the card sits in the page's layout. The program shows the window active
    // before taking the picture, so the focus look is drawn.
    focused->setFocus();
    return page;
}

std::unique_ptr<QWidget> surfaces()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Surfaces and separators"));
    // One copy of the current atomic tokens supplies every text style in this scene.
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    auto *root = new QZRootSurfaceView;
    // The root surface holds a label, a horizontal separator and a row of two captions split by a
    // vertical separator. They are laid out with 16 on each side and 8 between them.
    root->setMinimumHeight(96);
    auto *inside = new StackLayout(Qt::Vertical, root);
    inside->setSpacing(8);
    inside->setContentsMargins(16, 16, 16, 16);
    inside->addWidget(new QZTextLabel(QStringLiteral("Root surface in the primary background"),
                                      atom.text.style(QZTextRole::body), Qt::AlignLeading, 1));
    inside->addWidget(new QZSeparatorView(QZSeparatorAxis::horizontal));
    auto *columns = new QWidget;
    auto *columnsLayout = new StackLayout(Qt::Horizontal, columns);
    columnsLayout->setSpacing(12);
    columnsLayout->addWidget(new QZTextLabel(QStringLiteral("Left of a vertical separator"),
                                             atom.text.style(QZTextRole::caption, QZTextTone::secondary)));
    columnsLayout->addWidget(new QZSeparatorView(QZSeparatorAxis::vertical));
    columnsLayout->addWidget(
        new QZTextLabel(QStringLiteral("Right of it"), atom.text.style(QZTextRole::caption, QZTextTone::secondary)));
    // A minimum height for the captions row, which also gives the vertical separator a span to run
    // along.
    columns->setMinimumHeight(32);
    inside->addWidget(columns);
    page->addWidget(root);
    return page;
}

// The first footer holds two buttons, Cancel in the secondary role and Save. The second footer
// passes a caption label as a second argument, after its single Done button.
std::unique_ptr<QWidget> actionFooters()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Action footer"));
    page->addCaption(QStringLiteral("Two buttons at the trailing edge"));
    page->addWidget(
        new QZActionFooterView({new QZButton(QStringLiteral("Cancel"), std::nullopt, QZButtonRole::secondary),
                                new QZButton(QStringLiteral("Save"), std::nullopt)}));
    page->addCaption(QStringLiteral("A leading view and one button"));
    page->addWidget(new QZActionFooterView(
        {new QZButton(QStringLiteral("Done"), std::nullopt)},
        new QZTextLabel(QStringLiteral("3 changes"),
                        QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::secondary))));
    // The page takes focus, as in the selection cards scene, so that no button draws a focus ring.
    page->setFocus();
    return page;
}

// A static object in the anonymous namespace. Its constructor runs at program start and appends
// these four scenes in this order. Each name becomes part of the rendered file names.
const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("selection-cards"), selectionCards},
    {QStringLiteral("selection-cards-disabled-focused"), unavailableAndFocusedSelectionCards},
    {QStringLiteral("surfaces"), surfaces},
    {QStringLiteral("action-footer"), actionFooters},
}};

} // namespace
