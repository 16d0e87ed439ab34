#pragma once

enum class QZControlDensity;

// The look of a kit button: shared by push, busy and symbol buttons.
enum class QZButtonRole { primary, secondary, tertiary, destructive };

enum class QZButtonSize { standard, prominent };

// Standard buttons are regular controls, prominent ones large.
QZControlDensity density(QZButtonSize size);
