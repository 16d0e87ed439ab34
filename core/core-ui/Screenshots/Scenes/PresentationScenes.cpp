// The presentation atoms: message blocks, the presentation surface with body and action text, and action rows.

#include <CoreUI/Components/ActionRowButton.h>
#include <CoreUI/Components/MessageView.h>
#include <CoreUI/Components/PresentationSurfaceView.h>
#include <CoreUI/Components/PresentationText.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;
using CorvaneCoreUI::StackLayout;

namespace {

QZMessageView *message(QZMessageAlignment alignment, const QString &title, const QString &detail)
{
    auto *view = new QZMessageView(alignment);
    view->update(title, detail);
    return view;
}

std::unique_ptr<QWidget> presentationAtoms()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Presentation atoms"));
    page->addCaption(QStringLiteral("Leading message"));
    page->addWidget(message(QZMessageAlignment::leading, QStringLiteral("Restore the previous Dock?"),
                            QStringLiteral("The Dock goes back to how it was before this session, and the changes "
                                           "made since are set aside where you can find them again.")));
    page->addCaption(QStringLiteral("Presentation surface: centred message, body and action text"));
    auto *surface = new QZPresentationSurfaceView;
    auto *inside = new StackLayout(Qt::Vertical, surface);
    inside->setContentsMargins(24, 24, 24, 24);
    inside->setSpacing(12);
    inside->addWidget(
        message(QZMessageAlignment::center, QStringLiteral("Applying icons…"), QStringLiteral("3 of 12 applications")));
    inside->addWidget(QZPresentationText::body(QStringLiteral("Body text of a dialog wraps over as many lines as it "
                                                              "needs, in the secondary tone."),
                                               Qt::AlignHCenter));
    inside->addWidget(QZPresentationText::action(QStringLiteral("Undo the last change"), Qt::AlignHCenter));
    page->addWidget(surface);
    page->setFocus();
    return page;
}

// Apart from the others: the offscreen screen caps a window at two thirds of its height.
std::unique_ptr<QWidget> actionRows()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Action rows"));
    page->addCaption(QStringLiteral("One without a known symbol keeps its title in line"));
    auto *rows = new QWidget;
    auto *rowsLayout = new StackLayout(Qt::Vertical, rows);
    rowsLayout->setSpacing(4);
    rowsLayout->addWidget(new QZActionRowButton(QStringLiteral("Share"), QZSymbolName(u"square.and.arrow.up")));
    rowsLayout->addWidget(new QZActionRowButton(QStringLiteral("Remove from Dock"), QZSymbolName(u"trash")));
    rowsLayout->addWidget(new QZActionRowButton(QStringLiteral("No symbol"), QStringLiteral("no.such.symbol")));
    page->addWidget(rows);
    page->setFocus();
    return page;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("presentation-atoms"), presentationAtoms},
    {QStringLiteral("action-rows"), actionRows},
}};

} // namespace
