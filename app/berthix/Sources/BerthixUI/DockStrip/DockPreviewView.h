#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <utility>

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/DockPresentationSettings.h>
#include <BerthixDomain/PreviewComposition.h>

#include "DockImageProvider.h"
#include "DockStripItem.h"

class BerthixDockStripView;

// The main window's live picture of the Dock: one strip filling the view, fed from the dock slice of a snapshot and
// reporting the user's edits as layout items and draft indices. It keeps no edit state of its own.
class BerthixDockPreviewView : public QWidget
{
    Q_OBJECT

public:
    explicit BerthixDockPreviewView(QWidget *parent = nullptr);

    std::function<void(qsizetype draftIndex)> onRemoveItem;
    std::function<void(qsizetype draftIndex, BerthixMoveDirection direction)> onMoveItem;
    std::function<void(const BerthixDockLayoutItem &item, qsizetype draftIndex)> onInsertItem;
    std::function<void(const BerthixDockLayoutItem &item, qsizetype draftIndex)> onPinItem;
    std::function<void(qsizetype fromDraftIndex, qsizetype toDraftIndex)> onMoveItemToIndex;
    std::function<void(const QString &bundleID)> onChangeIcon;
    std::function<void(const QString &bundleID)> onResetIcon;

    // Also the strip's, unset included.
    void setImageProvider(BerthixDockImageProvider provider);
    const BerthixDockImageProvider &imageProvider() const { return m_imageProvider; }

    using QWidget::update;
    void update(const QList<BerthixDockPreviewItemSnapshot> &previewItems, qsizetype draftItemCount,
                const QSet<QString> &runningBundleIDs, const QSet<QString> &customIconBundleIDs, qint64 iconRevision,
                bool isEditing, const BerthixDockPresentationSettings &presentationSettings);

    BerthixDockStripView &stripView() const { return *m_stripView; }

private:
    BerthixDockImageProvider m_imageProvider;
    BerthixDockStripView *m_stripView;
    // The strip's items as last composed, and what from: composed again only when the preview or its presentation
    // changed, not for a new icon revision.
    std::optional<std::pair<QList<BerthixDockPreviewItemSnapshot>, BerthixDockPresentationSettings>> m_composedFrom;
    QList<BerthixDockStripItem> m_composedItems;
};
