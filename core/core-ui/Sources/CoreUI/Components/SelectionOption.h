#pragma once

#include <QString>

// One option of a selector: the id reported and matched, and the title shown.
struct QZSelectionOption
{
    QString id;
    QString title;
    bool operator==(const QZSelectionOption &) const = default;
};
