#pragma once

#include <QString>

// What the application's stores learn about the place they run in.
class QZAppEnvironment
{
public:
    explicit QZAppEnvironment(QString stateDirectory);

    // The environment of this process: the state folder of the host root's user.
    static QZAppEnvironment live();

    // The folder that holds the application's state files; it may not exist yet.
    const QString &stateDirectory() const { return m_stateDirectory; }

private:
    QString m_stateDirectory;
};
