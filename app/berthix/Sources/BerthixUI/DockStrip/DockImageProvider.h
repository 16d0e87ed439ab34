#pragma once

#include <QtCore/QByteArray>
#include <QtGui/QImage>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include <BerthixDomain/DockApp.h>

// Produces the encoded icon of an application, or nothing. It may do its work on any thread; the views decode
// what it returns themselves and keep their placeholder when nothing usable comes back.
using BerthixDockImageProvider = std::function<QCoro::Task<std::optional<QByteArray>>(BerthixDockApp)>;

namespace BerthixDockIconImages {

// Decodes off the main thread, refusing images whose pixels would need more than a few tens of megabytes. With a
// valid `fitting` size the image is scaled down there to fit it, keeping its proportions.
QCoro::Task<std::optional<QImage>> decode(QByteArray data, QSize fitting = {});

// PNG bytes of the image, encoded off the main thread; none for a null image or a failed encoding.
QCoro::Task<std::optional<QByteArray>> encodePng(QImage image);

// An icon file named by the Dock's preferences: read off the main thread, and only when it is a regular file of
// reasonable size; decoded under the same limit.
QCoro::Task<std::optional<QImage>> readIconFile(QString path);

// Stand-ins until a real icon arrives, drawn from the icon theme.
QImage genericApplicationIcon();
QImage genericFolderIcon();
// The icon a file manager shows for the file or folder.
QImage fileIcon(const QString &path);

} // namespace BerthixDockIconImages
