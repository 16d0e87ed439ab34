#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/IconSettingsState.h>
#include <BerthixDomain/IconStyle.h>
#include <BerthixDomain/PreviewComposition.h>

class BerthixIconSettingsPreviewImageStore;

// What the page decides before it draws styled icons: which applications the style cards show, and which tiles of
// the Dock picture can show a stored styled icon at once and which must be rendered first.
namespace BerthixIconSettingsPreviewPlan {

inline constexpr qsizetype sampleLimit = 6;

// The cards' sample applications: the previous samples that are still candidates (with their fresh records), then
// new candidates in order, at most six, one per bundle identifier. Candidates are the preview's samples, then the
// listed applications, then the complete application tiles of the Dock picture.
QList<BerthixDockApp> sampleApps(const QList<BerthixDockApp> &previous, const BerthixIconSettingsState &state);

// A tile that shows the stored styled icon under `key` in place of its application's own.
BerthixDockPreviewItemSnapshot styledTile(const BerthixDockPreviewItemSnapshot &tile, const BerthixDockApp &app,
                                          const QString &key);

struct PendingRender
{
    qsizetype index;
    BerthixDockApp app;
    QString key;

    bool operator==(const PendingRender &) const = default;
};

struct Plan
{
    // Styled where the store holds the icon already; every other tile as it was.
    QList<BerthixDockPreviewItemSnapshot> tiles;
    // The application tiles still to render, in strip order.
    QList<PendingRender> pending;
};

Plan plan(const QList<BerthixDockPreviewItemSnapshot> &tiles, BerthixIconStyleID style,
          BerthixIconSettingsPreviewImageStore &store);

} // namespace BerthixIconSettingsPreviewPlan
