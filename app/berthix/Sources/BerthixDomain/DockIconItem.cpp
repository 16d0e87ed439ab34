/*
 * Converts separator sizes to and from their raw layout types and gives each size a kind and a
 * base width. On that rests the tile type, a variant holding either an application record or a
 * separator size, which is built from records, sizes or layout items and turned back into a layout
 * item. Kind, layout item, identity and hash each dispatch on the variant's alternative. The
 * presentation pairs a tile with its display place, mode and flags and asks the capability
 * resolver what the tile may do; each hash folds in the same fields that the defaulted equality
 * compares.
 */
#include "DockIconItem.h"

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/Overloaded.h>
#include <BerthixDomain/RawValueForm.h>

using namespace Qt::StringLiterals;

QString toRaw(BerthixDockSeparatorItem separator)
{
    // The two raw texts are the layout item's own separator types, so a size written here reads
    // back through the layout item unchanged.
    return separator == BerthixDockSeparatorItem::small ? BerthixDockLayoutItem::smallSpacerType()
                                                        : BerthixDockLayoutItem::spacerType();
}

std::optional<BerthixDockSeparatorItem> berthixDockSeparatorItemFromRaw(const QString &raw)
{
    // Trying each size's raw text in turn keeps the parser tied to toRaw; a new size added to
    // allDockSeparatorItems is recognised with no second table to update.
    for (const BerthixDockSeparatorItem separator : allDockSeparatorItems()) {
        if (BerthixDomain::textEquals(raw, toRaw(separator)))
            return separator;
    }
    return std::nullopt;
}

BerthixDockSeparatorItem berthixDockSeparatorItemFromJson(const QJsonValue &value)
{
    // The raw-value parser is handed in, so the JSON form accepts exactly the texts that
    // berthixDockSeparatorItemFromRaw accepts.
    return BerthixDomain::decodeRawValue(value, &berthixDockSeparatorItemFromRaw);
}

BerthixDockItemKind dockKind(BerthixDockSeparatorItem separator)
{
    return separator == BerthixDockSeparatorItem::small ? BerthixDockItemKind::smallSeparator
                                                        : BerthixDockItemKind::largeSeparator;
}

double baseDockWidth(BerthixDockSeparatorItem separator)
{
    // A small separator is half the width of an application tile (29 against 58); a large one
    // matches an application tile.
    return separator == BerthixDockSeparatorItem::small ? 29 : 58;
}

const QList<BerthixDockSeparatorItem> &allDockSeparatorItems()
{
    static const QList<BerthixDockSeparatorItem> separators{BerthixDockSeparatorItem::small,
                                                            BerthixDockSeparatorItem::large};
    return separators;
}

BerthixDockIconItem::BerthixDockIconItem(Content content)
    : m_content(std::move(content))
{
}

BerthixDockIconItem BerthixDockIconItem::fromApp(BerthixDockApp app)
{
    return BerthixDockIconItem(std::move(app));
}

BerthixDockIconItem BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem separator)
{
    return BerthixDockIconItem(separator);
}

std::optional<BerthixDockIconItem> BerthixDockIconItem::fromLayoutItem(const BerthixDockLayoutItem &item)
{
    // The separator test comes first, so a tile that carries a separator type is a separator even
    // if it also has a complete application record.
    if (const std::optional<QString> type = item.separatorType()) {
        // A separator tile's type is always one of the two sizes.
        return fromSeparator(berthixDockSeparatorItemFromRaw(*type).value_or(BerthixDockSeparatorItem::small));
    }
    if (std::optional<BerthixDockApp> app = item.asDockApp())
        return fromApp(std::move(*app));
    return std::nullopt;
}

std::optional<BerthixDockApp> BerthixDockIconItem::app() const
{
    if (const auto *app = std::get_if<BerthixDockApp>(&m_content))
        return *app;
    return std::nullopt;
}

std::optional<BerthixDockSeparatorItem> BerthixDockIconItem::separator() const
{
    if (const auto *separator = std::get_if<BerthixDockSeparatorItem>(&m_content))
        return *separator;
    return std::nullopt;
}

BerthixDockItemKind BerthixDockIconItem::kind() const
{
    // An application's kind comes from the capability resolver, which resolves the path on each
    // call; a separator's kind comes from its size alone.
    return std::visit(BerthixDomain::Overloaded{
                          [](const BerthixDockApp &app) { return BerthixItemCapabilityResolver::kind(app); },
                          [](BerthixDockSeparatorItem separator) { return dockKind(separator); },
                      },
                      m_content);
}

BerthixDockLayoutItem BerthixDockIconItem::layoutItem() const
{
    return std::visit(
        BerthixDomain::Overloaded{
            [](const BerthixDockApp &app) { return BerthixDockLayoutItem::fromApp(app); },
            [](BerthixDockSeparatorItem separator) { return BerthixDockLayoutItem::separator(toRaw(separator)); },
        },
        m_content);
}

QString BerthixDockIconItem::identity() const
{
    return std::visit(
        BerthixDomain::Overloaded{
            // Spelled out: the string builder would otherwise outlive the texts it joins.
            [](const BerthixDockApp &app) -> QString { return u"app:"_s + app.bundleID(); },
            [](BerthixDockSeparatorItem separator) -> QString { return u"separator:"_s + toRaw(separator); },
        },
        m_content);
}

double BerthixDockIconItem::baseDockWidth() const
{
    // Anything that is not a separator is an application and takes the full width.
    if (const std::optional<BerthixDockSeparatorItem> size = separator())
        return ::baseDockWidth(*size);
    return 58;
}

size_t qHash(const BerthixDockIconItem &item, size_t seed)
{
    // The alternative's index goes in first, so an application and a separator never share a hash
    // only because their inner values happen to hash alike.
    seed = qHash(item.content().index(), seed);
    return std::visit(BerthixDomain::Overloaded{
                          [seed](const BerthixDockApp &app) { return qHash(app, seed); },
                          [seed](BerthixDockSeparatorItem separator) { return qHash(toRaw(separator), seed); },
                      },
                      item.content());
}

size_t qHash(const BerthixDockIconItemState &state, size_t seed)
{
    // Every field that the defaulted equality compares is folded in, in declaration order, so
    // equal states always hash equally.
    seed = qHash(state.isRunning, seed);
    seed = qHash(state.isInDock, seed);
    seed = qHash(state.hasCustomIcon, seed);
    seed = qHash(state.isExcludedFromCurrentResult, seed);
    return qHash(static_cast<int>(state.editBehavior), seed);
}

BerthixItemCapabilities BerthixDockIconItemPresentation::capabilities() const
{
    // Applications and system applications have the same capabilities everywhere, so an application's path is not
    // resolved on disk to tell them apart: the grid configures dozens of tiles at every search key.
    const BerthixDockItemKind kind =
        std::holds_alternative<BerthixDockApp>(item.content()) ? BerthixDockItemKind::app : item.kind();
    // The running, custom-icon and excluded flags are not passed, so changing them never changes a
    // tile's capabilities.
    return BerthixItemCapabilityResolver::capabilities(kind, context, mode, state.isInDock, state.editBehavior);
}

size_t qHash(const BerthixDockIconItemPresentation &presentation, size_t seed)
{
    // The item, both display enums and the state are all folded in, matching the four fields that
    // the defaulted equality compares.
    seed = qHash(presentation.item, seed);
    seed = qHash(static_cast<int>(presentation.context), seed);
    seed = qHash(static_cast<int>(presentation.mode), seed);
    return qHash(presentation.state, seed);
}
