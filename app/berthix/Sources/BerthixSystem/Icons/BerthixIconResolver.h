#pragma once

#include <QImage>
#include <QString>

#include <optional>

class BerthixDockApp;

// Decides which picture stands for an application: the icon file the configuration names for it when that is an
// override and not the bundle's own icon, else what the workspace shows for the bundle, else a placeholder. Keeps
// no cache: every call reads the file system and the workspace afresh. Callable from any thread.
class BerthixIconResolver
{
public:
    BerthixIconResolver() = delete;

    // Never null.
    static QImage icon(const BerthixDockApp &app);
    // The application's icon path, exactly as stored, unless it lies inside the bundle's "Contents/Resources".
    static std::optional<QString> fileBackedOverridePath(const BerthixDockApp &app);
    // What the workspace shows for the bundle: a running instance's icon, else the bundle's file icon (custom
    // icons included); the question-mark symbol, described by the application's name, when the bundle is missing.
    static QImage defaultIcon(const BerthixDockApp &app);
    // Absent for an absent path or a file that does not load as an image.
    static std::optional<QImage> image(const std::optional<QString> &path);
    static QImage placeholderIcon();
    // Nothing to forget: kept so that callers can say when icons have changed.
    static void invalidate();
};
