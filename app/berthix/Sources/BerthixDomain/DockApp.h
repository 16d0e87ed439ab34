#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include <BaseTime/QZDate.h>

// An installed or configured application. Immutable: a changed application is a new record.
class BerthixDockApp
{
public:
    BerthixDockApp(QString bundleID, QString path, QString name, std::optional<QString> iconPath,
                   std::optional<QZDate> lastUsed, qint64 useCount, std::optional<double> colorHue);

    // The key by which the configuration and the state refer to the application.
    const QString &bundleID() const { return m_bundleID; }
    const QString &path() const { return m_path; }
    const QString &name() const { return m_name; }
    const std::optional<QString> &iconPath() const { return m_iconPath; }
    const std::optional<QZDate> &lastUsed() const { return m_lastUsed; }
    qint64 useCount() const { return m_useCount; }
    // Dominant hue of the icon as a fraction of the colour circle, [0, 1); absent until measured.
    const std::optional<double> &colorHue() const { return m_colorHue; }

    // Keyed by the field names; "bundleID", "path", "name" and "useCount" are required.
    QJsonObject toJson() const;
    static BerthixDockApp fromJson(const QJsonObject &object);

    bool operator==(const BerthixDockApp &other) const;

private:
    QString m_bundleID;
    QString m_path;
    QString m_name;
    std::optional<QString> m_iconPath;
    std::optional<QZDate> m_lastUsed;
    qint64 m_useCount;
    std::optional<double> m_colorHue;
};

size_t qHash(const BerthixDockApp &app, size_t seed = 0);
