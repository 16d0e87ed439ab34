#pragma once

#include <QtGui/QImage>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/IconStyle.h>

// One application's icon drawn in one style, as the application layer's renderer hands it to the page. Only the image
// crosses threads; the page makes its pixmaps on the main thread.
class BerthixStylePreviewImageAsset final
{
public:
    explicit BerthixStylePreviewImageAsset(QImage image)
        : m_image(std::move(image))
    {
    }

    const QImage &image() const { return m_image; }

private:
    const QImage m_image;
};

// Draws an application's icon in a style; may work on any thread. Null when the style cannot be drawn for it.
using BerthixStylePreviewRenderer = std::function<QCoro::Task<std::shared_ptr<const BerthixStylePreviewImageAsset>>(
    BerthixIconStyleID, BerthixDockApp)>;
