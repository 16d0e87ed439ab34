/*
 * Base behaviour shared by the strip's tiles: the origin and size setters that announce changes to
 * the host, and default event handlers that decline every event.
 */
#include "DockStripTile.h"

#include <QtWidgets/QMenu>

#include <cmath>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

BerthixDockPaintContext BerthixDockPaintContext::current()
{
    // Design and fonts are read once here for the whole paint pass.
    QZUIDesignTokens design = QZUIDesign::current();
    QFont body = design.atom().text.style(QZTextRole::body).font;
    QFont caption = design.atom().text.style(QZTextRole::caption, QZTextTone::secondary).font;
    return {std::move(design), CorvaneCoreUI::effectiveAppearance(), std::move(body), std::move(caption)};
}

void BerthixDockStripTile::setOrigin(QPointF origin)
{
    // An unchanged origin emits nothing, so placeTiles and the slide animation repaint only for
    // tiles that moved.
    if (origin == m_origin)
        return;
    m_origin = origin;
    Q_EMIT changed();
}

void BerthixDockStripTile::setTileSize(QSizeF size)
{
    // Always lays the parts out and emits, even for an equal size.
    m_size = size;
    layoutParts();
    Q_EMIT changed();
}

void BerthixDockStripTile::updateTileSize(QSizeF size)
{
    // Sub-hundredth moves are ignored per side: a width off by 0.005 keeps the old width while a
    // moved height still applies.
    const bool widthMoved = std::abs(size.width() - m_size.width()) > 0.01;
    const bool heightMoved = std::abs(size.height() - m_size.height()) > 0.01;
    if (!widthMoved && !heightMoved)
        return;
    setTileSize(QSizeF(widthMoved ? size.width() : m_size.width(), heightMoved ? size.height() : m_size.height()));
}

QString BerthixDockStripTile::toolTip(QPointF) const
{
    return accessibleName();
}

std::unique_ptr<QMenu> BerthixDockStripTile::contextMenu()
{
    return nullptr;
}

bool BerthixDockStripTile::mousePress(QPointF, QPointF)
{
    // False lets the strip drop the pressed tile and pass the press to its host.
    return false;
}

bool BerthixDockStripTile::mouseDrag(QPointF, QPointF)
{
    return false;
}

bool BerthixDockStripTile::mouseRelease(QPointF, QPointF)
{
    return false;
}

bool BerthixDockStripTile::keyPress(QKeyEvent &)
{
    return false;
}
