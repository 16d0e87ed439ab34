#pragma once

#include <QtCore/QString>

// Tells an application of the operating system by where its bundle lies. The icon coordination routes such
// applications through alias applications, since their own bundles cannot be changed.
class BerthixApplicationPathClassifier
{
public:
    BerthixApplicationPathClassifier() = delete;

    // Whether the path, with its symbolic links resolved, lies inside the system folder. A path that does not
    // exist is tested as given.
    static bool isSystemApplication(const QString &path);
};
