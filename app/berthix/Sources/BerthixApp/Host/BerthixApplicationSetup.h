#pragma once

#include <QString>

class QApplication;

// The application object's name, version, desktop entry and look, as the program sets them before it builds its
// delegate; shared with the crash tests' child, which runs the same program.
void setUpBerthixApplication(QApplication &application, const QString &version);
