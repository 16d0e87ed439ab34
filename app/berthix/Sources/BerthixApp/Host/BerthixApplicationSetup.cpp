/*
 * Gives the application object its name, version and desktop file name, installs the product's
 * design tokens, and attaches the shared appearance center to the application.
 */
#include "BerthixApplicationSetup.h"

#include <BerthixApp/Design/BerthixUIDesign.h>
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

#include <QApplication>

void setUpBerthixApplication(QApplication &application, const QString &version)
{
    QApplication::setApplicationName(QStringLiteral("Berthix"));
    QApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.corvane.berthix"));
    prepareCoreUIDesign(BerthixUIDesign::tokens());
    QZAppearanceCenter::shared().install(&application);
}
