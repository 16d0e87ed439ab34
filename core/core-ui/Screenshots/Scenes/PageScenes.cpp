// The blocks pages are made of: the empty state in its two layouts, full and with only a title.

#include <CoreUI/Pages/EmptyStateView.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;

namespace {

std::unique_ptr<QWidget> emptyStates()
{
    auto page = std::make_unique<ScenePage>(QStringLiteral("Empty state"));
    page->addCaption(QStringLiteral("Standard"));
    page->addWidget(new QZEmptyStateView(
        QZSymbolName(u"doc.text"), QStringLiteral("No apps in this group"),
        QStringLiteral("Drag applications here from the grid, or add the ones you use most to start a new group."),
        QStringLiteral("Add Apps"), QStringLiteral("Import")));
    page->addCaption(QStringLiteral("Compact, title and one action"));
    page->addWidget(new QZEmptyStateView(std::nullopt, QStringLiteral("Nothing matches your search"), QString(),
                                         std::nullopt, QStringLiteral("Clear Search"), QZEmptyStateLayout::compact));
    return page;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("empty-state"), emptyStates},
}};

} // namespace
