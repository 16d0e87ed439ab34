#pragma once

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <BerthixDomain/DockApp.h>
#include <HostPaths/HostPaths.h>
#include <HostPlatform/Workspace/RunningApplication.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

namespace IconTesting {

QImage solidImage(const QColor &color, int size = 32);
// The bytes of the image in the given format ("png", "icns").
QByteArray encoded(const QImage &image, const char *format);
// The colour at the centre of an image, for telling fixture pictures apart after scaling.
QColor centreColour(const QImage &image);

// Each test gets a host root of its own: the process's root points at a temporary folder while the test runs.
class HostRootTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    HostRootTest();
    ~HostRootTest() override;

    HostPaths host() const { return HostPaths::processDefault(); }

    // An application bundle in the root's "/Applications", with an information property list and, when a colour
    // is given, its own icon file "Contents/Resources/AppIcon.icns" in that colour.
    QString createBundle(const QString &name, const QString &bundleID, const std::optional<QColor> &iconColour,
                         const QString &folder = QStringLiteral("Applications"), bool accessory = false) const;
    // An image file anywhere in the temporary folder.
    QString createImageFile(const QString &relative, const QColor &colour, const char *format = "png") const;

    BerthixDockApp app(const QString &bundleID, const QString &path, const std::optional<QString> &iconPath = {},
                       const QString &name = QStringLiteral("Example")) const;

    // Starts a process that stands for the application and lists it in the workspace as running, showing an icon
    // in the given colour (none when absent). The process is ended with the test.
    void launch(const QString &bundleID, const QString &bundlePath, const std::optional<QColor> &iconColour,
                HostPlatform::ActivationPolicy policy = HostPlatform::ActivationPolicy::regular);

private:
    std::optional<QByteArray> m_previousRoot;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace IconTesting
