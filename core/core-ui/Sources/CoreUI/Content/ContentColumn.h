#pragma once

#include <CoreUI/Components/StackLayout.h>

#include <initializer_list>

// Kept inside the kit: a plain view stacking `views` from top to bottom, `spacing` apart, as the content views build
// their text columns.
QWidget *makeContentColumn(
    std::initializer_list<QWidget *> views, qreal spacing,
    CorvaneCoreUI::StackLayout::Alignment alignment = CorvaneCoreUI::StackLayout::Alignment::fill);
