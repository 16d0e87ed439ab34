/*
 * Refuses a null view, then tests the candidate and every view below it for a scroll area, a page
 * surface or a form page header, and refuses the view if any matches.
 */
#include "CustomContent.h"

#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Pages/FormPageHeaderView.h>

#include <QAbstractScrollArea>

#include <algorithm>

bool QZCustomContent::permits(const QWidget *candidate)
{
    if (!candidate)
        return false;
    const auto refused = [](const QWidget *view) {
        return qobject_cast<const QAbstractScrollArea *>(view) || dynamic_cast<const QZPageSurfaceView *>(view)
               || dynamic_cast<const QZFormPageHeaderView *>(view);
    };
    if (refused(candidate))
        return false;
    // findChildren searches recursively by default, so views nested at any depth are tested, not
    // only direct children.
    const QList<QWidget *> descendants = candidate->findChildren<QWidget *>();
    return std::none_of(descendants.begin(), descendants.end(), refused);
}
