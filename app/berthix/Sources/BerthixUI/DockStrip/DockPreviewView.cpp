/*
 * Wraps one strip view in a margin-free layout and relays the strip's edit callbacks outward,
 * turning icon items into their layout items. The update call composes strip items again only when
 * the snapshots or presentation settings differ from the last ones. Each call builds a fresh
 * layout-preview configuration and passes it to the strip with the running, custom-icon and
 * revision data, so an icon or running-state change costs no composition.
 */
#include "DockPreviewView.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include "DockPreviewItemComposer.h"
#include "DockStripView.h"

BerthixDockPreviewView::BerthixDockPreviewView(QWidget *parent)
    : QWidget(parent)
    , m_stripView(new BerthixDockStripView(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stripView);

    // Each relay captures a guarded pointer rather than this. A callback the strip fires after
    // this view is destroyed therefore does nothing, and so does one whose outer callback is
    // unset.
    QPointer<BerthixDockPreviewView> self(this);
    m_stripView->onRemoveItem = [self](qsizetype index) {
        if (self && self->onRemoveItem)
            self->onRemoveItem(index);
    };
    m_stripView->onMoveItem = [self](qsizetype index, BerthixMoveDirection direction) {
        if (self && self->onMoveItem)
            self->onMoveItem(index, direction);
    };
    // Insert and pin hand on the item's layout item, the form the outer callbacks take; the draft
    // index passes through unchanged.
    m_stripView->onInsertItem = [self](const BerthixDockIconItem &item, qsizetype index) {
        if (self && self->onInsertItem)
            self->onInsertItem(item.layoutItem(), index);
    };
    m_stripView->onPinItem = [self](const BerthixDockIconItem &item, qsizetype index) {
        if (self && self->onPinItem)
            self->onPinItem(item.layoutItem(), index);
    };
    m_stripView->onMoveItemToIndex = [self](qsizetype from, qsizetype to) {
        if (self && self->onMoveItemToIndex)
            self->onMoveItemToIndex(from, to);
    };
    m_stripView->onChangeIcon = [self](const QString &bundleID) {
        if (self && self->onChangeIcon)
            self->onChangeIcon(bundleID);
    };
    m_stripView->onResetIcon = [self](const QString &bundleID) {
        if (self && self->onResetIcon)
            self->onResetIcon(bundleID);
    };
}

void BerthixDockPreviewView::setImageProvider(BerthixDockImageProvider provider)
{
    m_imageProvider = std::move(provider);
    // The strip receives the same stored function, so imageProvider() and the strip agree, even
    // when the provider is cleared.
    m_stripView->setImageProvider(m_imageProvider);
}

void BerthixDockPreviewView::update(const QList<BerthixDockPreviewItemSnapshot> &previewItems, qsizetype draftItemCount,
                                    const QSet<QString> &runningBundleIDs, const QSet<QString> &customIconBundleIDs,
                                    qint64 iconRevision, bool isEditing,
                                    const BerthixDockPresentationSettings &presentationSettings)
{
    // The whole snapshot list and the settings are compared with the copies kept last time. The
    // first call always composes, since nothing is stored yet.
    if (!m_composedFrom || m_composedFrom->first != previewItems || m_composedFrom->second != presentationSettings) {
        m_composedItems = BerthixDockPreviewItemComposer::items(previewItems, presentationSettings);
        m_composedFrom.emplace(previewItems, presentationSettings);
    }
    // Rebuilt on every call, because the editing state and the draft count can change while the
    // items stay the same.
    const BerthixDockStripConfiguration configuration =
        BerthixDockStripConfiguration::layoutPreview(isEditing, presentationSettings.tileSize, draftItemCount);
    m_stripView->update(m_composedItems, runningBundleIDs, customIconBundleIDs, iconRevision, configuration);
}
