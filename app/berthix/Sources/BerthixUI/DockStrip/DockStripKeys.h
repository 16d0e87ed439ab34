#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "DockStripItem.h"

struct BerthixDockStripConfiguration;
struct BerthixDockStripMetrics;

// The three lists of strings by which a strip tells how much of a new snapshot changes the screen. Numbers have a
// fixed decimal form, so equal snapshots give equal keys byte for byte.
namespace BerthixDockStripKeys {

// Which tiles exist and what they show; the first element is the icon revision's.
QStringList renderKey(const QList<BerthixDockStripItem> &items, const QSet<QString> &customIconBundleIDs,
                      qint64 iconRevision);
QString iconRevisionElement(qint64 iconRevision);

// How the tiles are shown: context, mode, drag and drop, labels, the running set and each item's edit state.
QStringList presentationKey(const QList<BerthixDockStripItem> &items,
                            const BerthixDockStripConfiguration &configuration, const QSet<QString> &runningBundleIDs);

// How large the tiles are; values within one thousandth give the same key.
QStringList geometryKey(const BerthixDockStripConfiguration &configuration, const BerthixDockStripMetrics &metrics);

// The position of the one identity that `current` adds to `previous`, duplicates counted; none unless `current` is
// exactly one longer and some element is not covered by `previous`.
std::optional<qsizetype> insertedItemIndex(const QStringList &previous, const QStringList &current);

} // namespace BerthixDockStripKeys
