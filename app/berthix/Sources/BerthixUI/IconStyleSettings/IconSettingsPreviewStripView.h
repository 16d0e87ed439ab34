#pragma once

#include <QtWidgets/QWidget>

#include "../DockStrip/DockImageProvider.h"

class BerthixDockStripView;

// The Dock picture of the icon style page: a read-only dock strip whose icon loader answers styled tiles from the
// shared preview store and every other tile from the page's own loader. The page feeds the strip directly. Main
// thread only.
class BerthixIconSettingsPreviewStripView final : public QWidget
{
public:
    explicit BerthixIconSettingsPreviewStripView(BerthixDockImageProvider imageProvider, QWidget *parent = nullptr);

    BerthixDockStripView *dockStrip() const { return m_dockStrip; }

private:
    BerthixDockStripView *m_dockStrip;
};
