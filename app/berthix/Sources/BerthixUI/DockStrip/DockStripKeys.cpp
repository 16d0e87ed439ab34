/*
 * Turns strip snapshots into three string lists, for content, presentation and geometry, which a
 * caller compares to learn what changed. insertedItemIndex finds the single identity added between
 * two identity lists. Helpers in the anonymous namespace render each field in a fixed textual form
 * and join the fields of one element with '|', so equal inputs give equal strings. The running set
 * is sorted before joining because QSet iteration order is unspecified.
 */
#include "DockStripKeys.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>

#include <BaseTime/QZDate.h>

#include "DockStripConfiguration.h"
#include "DockStripLayout.h"

namespace {

// Round-trip precision: different values give different texts, equal values the same one.
QString decimal(double value)
{
    // 17 significant digits tell any two doubles apart. Integral values get ".0", so 3 reads
    // "3.0", while texts with an exponent, "nan" or "inf" are left as they are.
    QString text = QString::number(value, 'g', 17);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QLatin1String(".0");
    return text;
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString thousandths(double value)
{
    // Scales by 1000 and truncates toward zero, so 1.2345 and 1.2349 both become "1234" and
    // changes below a thousandth leave the key as it was.
    return QString::number(static_cast<qint64>(std::trunc(value * 1000)));
}

QString kindName(BerthixDockPreviewAccessoryKind kind)
{
    switch (kind) {
    case BerthixDockPreviewAccessoryKind::finder:
        return QStringLiteral("finder");
    case BerthixDockPreviewAccessoryKind::sectionDivider:
        return QStringLiteral("sectionDivider");
    case BerthixDockPreviewAccessoryKind::persistentOther:
        return QStringLiteral("persistentOther");
    case BerthixDockPreviewAccessoryKind::trash:
        return QStringLiteral("trash");
    }
    // Reached only for a value outside the listed enumerators, which gives an empty name.
    return {};
}

QString directoryText(const BerthixDockDirectoryPresentation &presentation)
{
    QStringList previews;
    for (const BerthixDockStackPreviewItem &item : presentation.previewItems())
        previews.append(item.path() + u':' + item.sourceRevision());
    // Each preview is its path and source revision. The previews are joined with a separate
    // character from the '|' that sits between the fields.
    return QStringList{presentation.tileType(), QString::number(presentation.displayAs()),
                       QString::number(presentation.arrangement()), QString::number(presentation.showAs()),
                       previews.join(QChar(0x1F))}
        .join(u'|');
}

QString accessoryElement(const BerthixDockPreviewAccessory &accessory)
{
    const std::optional<BerthixDockDirectoryPresentation> &directory = accessory.directoryPresentation();
    // Optional fields become empty strings, so a missing target path and an empty one give the
    // same element.
    return QStringList{accessory.identity(),
                       kindName(accessory.kind()),
                       accessory.displayName(),
                       accessory.targetPath().value_or(QString()),
                       accessory.iconPath().value_or(QString()),
                       flag(accessory.showsRunningIndicator()),
                       toRaw(accessory.accessPolicy()),
                       directory ? directoryText(*directory) : QString()}
        .join(u'|');
}

QString iconElement(const BerthixDockStripIcon &icon, const QSet<QString> &customIconBundleIDs)
{
    const std::optional<BerthixDockApp> app = icon.item.app();
    // Items without an application, such as separators, are keyed by their identity alone.
    if (!app)
        return icon.identity;
    // An absent last-used date is written "0.0" and an absent hue "nil". The last field makes the
    // element change when the bundle enters or leaves customIconBundleIDs.
    return QStringList{
        icon.identity,
        app->name(),
        app->path(),
        app->iconPath().value_or(QString()),
        app->lastUsed() ? decimal(BaseTime::toSecondsSince1970(*app->lastUsed())) : QStringLiteral("0.0"),
        QString::number(app->useCount()),
        app->colorHue() ? decimal(*app->colorHue()) : QStringLiteral("nil"),
        customIconBundleIDs.contains(app->bundleID()) ? QStringLiteral("custom") : QStringLiteral("default")}
        .join(u'|');
}

QString contextKeyName(BerthixItemDisplayContext context)
{
    switch (context) {
    case BerthixItemDisplayContext::appGrid:
        return QStringLiteral("app-grid");
    case BerthixItemDisplayContext::dockPreview:
        return QStringLiteral("dock-preview");
    case BerthixItemDisplayContext::stylePreview:
        return QStringLiteral("style-preview");
    }
    return {};
}

// These are the enumerator spellings, unlike the hyphenated contextKeyName; the presentation key
// uses the hyphenated form and the geometry key uses this one.
QString contextCaseName(BerthixItemDisplayContext context)
{
    switch (context) {
    case BerthixItemDisplayContext::appGrid:
        return QStringLiteral("appGrid");
    case BerthixItemDisplayContext::dockPreview:
        return QStringLiteral("dockPreview");
    case BerthixItemDisplayContext::stylePreview:
        return QStringLiteral("stylePreview");
    }
    return {};
}

} // namespace

QStringList BerthixDockStripKeys::renderKey(const QList<BerthixDockStripItem> &items,
                                            const QSet<QString> &customIconBundleIDs, qint64 iconRevision)
{
    QStringList key;
    key.reserve(items.size() + 1);
    // The icon revision comes first, so a revision change alters element 0 without shifting the
    // per-item elements at indices 1 to items.size().
    key.append(iconRevisionElement(iconRevision));
    for (const BerthixDockStripItem &item : items) {
        if (const BerthixDockStripIcon *icon = item.iconPayload())
            key.append(iconElement(*icon, customIconBundleIDs));
        else
            key.append(accessoryElement(*item.accessoryPayload()));
    }
    return key;
}

QString BerthixDockStripKeys::iconRevisionElement(qint64 iconRevision)
{
    return QStringLiteral("icons:") + QString::number(iconRevision);
}

QStringList BerthixDockStripKeys::presentationKey(const QList<BerthixDockStripItem> &items,
                                                  const BerthixDockStripConfiguration &configuration,
                                                  const QSet<QString> &runningBundleIDs)
{
    // Sorting makes the key independent of the set's iteration order.
    QStringList running(runningBundleIDs.begin(), runningBundleIDs.end());
    std::sort(running.begin(), running.end());
    QStringList key{
        QStringLiteral("context:") + contextKeyName(configuration.context),
        QStringLiteral("mode:")
            + (configuration.mode == BerthixItemDisplayMode::edit ? QStringLiteral("edit") : QStringLiteral("view")),
        QStringLiteral("drag:")
            + (configuration.dragSource ? toRaw(*configuration.dragSource) : QStringLiteral("none")),
        QStringLiteral("drop:") + flag(configuration.allowsDrop),
        QStringLiteral("labels:") + flag(configuration.showsLabels),
        QStringLiteral("running:") + running.join(u'|'),
    };
    for (const BerthixDockStripItem &item : items) {
        const std::optional<qsizetype> draftIndex = item.draftIndex();
        // Each item adds its identity, draft index, editability and reorder permission. Moving a
        // tile within the draft or changing its edit behavior therefore changes this key even when
        // the render key stays the same.
        key.append(item.identity() + QStringLiteral("|draft:")
                   + (draftIndex ? QString::number(*draftIndex) : QStringLiteral("none")) + QStringLiteral("|editable:")
                   + flag(item.isLayoutEditable()) + QStringLiteral("|reorder:") + flag(item.canStartReorder()));
    }
    return key;
}

QStringList BerthixDockStripKeys::geometryKey(const BerthixDockStripConfiguration &configuration,
                                              const BerthixDockStripMetrics &metrics)
{
    // Only the context, scale, spacing, left inset, tile height and icon size go in; the right,
    // top and bottom insets and the canvas size are not part of this key.
    return {QStringLiteral("context:") + contextCaseName(configuration.context),
            QStringLiteral("scale:") + thousandths(metrics.scale),
            QStringLiteral("spacing:") + thousandths(metrics.spacing),
            QStringLiteral("inset:") + thousandths(metrics.contentInsets.left()),
            QStringLiteral("height:") + thousandths(configuration.tileBaseHeight),
            QStringLiteral("icon-size:") + thousandths(configuration.iconBaseSize)};
}

std::optional<qsizetype> BerthixDockStripKeys::insertedItemIndex(const QStringList &previous,
                                                                 const QStringList &current)
{
    if (current.size() != previous.size() + 1)
        return std::nullopt;
    // Counts each identity in previous, then walks current and uses up those counts; the first
    // element whose count is already zero is the insertion. With previous [a, b] and current [a,
    // a, b], the first a takes the only count and the second a finds zero, so the result is 1.
    // Looking up an unknown identity creates a zero entry, which also returns at once.
    QHash<QString, qsizetype> remaining;
    for (const QString &identity : previous)
        ++remaining[identity];
    for (qsizetype index = 0; index < current.size(); ++index) {
        qsizetype &count = remaining[current[index]];
        if (count == 0)
            return index;
        --count;
    }
    return std::nullopt;
}
