#pragma once

#include <QIcon>

// The product's icon, the picture the desktop entry installs: on every window and on the About page, drawn from its
// vector source at whatever size is asked.
namespace BerthixProductIcon {

QIcon icon();

} // namespace BerthixProductIcon
