#pragma once

#include <BerthixDomain/IconStyle.h>

#include <QtCore/QString>

// The words for the icon styles and their categories, in the language shown at the moment of the call.
namespace BerthixUI {

QString displayTitle(BerthixIconStyleID style);
QString description(BerthixIconStyleID style);
QString displayTitle(BerthixIconStyleCategory category);

} // namespace BerthixUI
