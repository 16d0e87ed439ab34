#pragma once

#include <CoreUI/Design/DesignTokens.h>

// The product's design: the kit's system tokens with the brand's accent, primary-action, selection and
// informational colours. Built once on first read; the program installs it as the live design before any window.
namespace BerthixUIDesign {

const QZUIDesignTokens &tokens();

} // namespace BerthixUIDesign
