/*
 * Builds the Dock picture of the icon style page: one dock strip filling this widget, whose loader
 * wraps the page's own loader together with the shared preview store.
 */
#include "IconSettingsPreviewStripView.h"

#include <QtWidgets/QVBoxLayout>

#include "../DockStrip/DockStripView.h"
#include "IconSettingsPreviewImageStore.h"

BerthixIconSettingsPreviewStripView::BerthixIconSettingsPreviewStripView(BerthixDockImageProvider imageProvider,
                                                                         QWidget *parent)
    : QWidget(parent)
    , m_dockStrip(new BerthixDockStripView(this))
{
    m_dockStrip->setImageProvider(berthixIconSettingsPreviewStripImageProvider(
        std::move(imageProvider), BerthixIconSettingsPreviewImageStore::shared()));
    auto *layout = new QVBoxLayout(this);
    // No margins, so the strip fills the widget edge to edge and the page sizes it alone.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dockStrip);
}
