/*
 * Maps sort modes to and from stored text, and orders the app grid and the draft layout by a mode.
 * Each sort gathers per-element facts and names into parallel lists and wraps them in a SortRule
 * that compares element indices. stableOrder turns that rule into a permutation, and reordered
 * rearranges the elements by it. For the draft, tiles are grouped into runs between separators and
 * each run is sorted on its own, so separators never move.
 */
#include "SortMode.h"

#include <QtCore/QHash>

#include <cmath>
#include <utility>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/LocalizedText.h>
#include <BerthixDomain/StableSort.h>

using namespace BerthixDomain;
using namespace Qt::StringLiterals;

namespace {

struct ModeText
{
    BerthixSortMode mode;
    QString text;
};

// In declaration order.
const QList<ModeText> &rawValues()
{
    // The order must match the enum's declaration order, because toRaw indexes this list by the
    // enum's integer value.
    static const QList<ModeText> values{
        {BerthixSortMode::none, u"none"_s},      {BerthixSortMode::recent, u"recent"_s},
        {BerthixSortMode::nameAZ, u"name_az"_s}, {BerthixSortMode::useCount, u"use_count"_s},
        {BerthixSortMode::color, u"color"_s},
    };
    return values;
}

// The labels older versions stored in place of raw values, tried before them.
const QList<ModeText> &storedLabels()
{
    static const QList<ModeText> labels{
        {BerthixSortMode::none, u"不排序"_s},     {BerthixSortMode::recent, u"最近使用"_s},
        {BerthixSortMode::nameAZ, u"名称 A-Z"_s}, {BerthixSortMode::useCount, u"使用次数"_s},
        {BerthixSortMode::color, u"颜色"_s},
    };
    return labels;
}

// A linear search of a short table: the first entry whose text matches under textEquals wins, and
// nullopt means no entry matched.
std::optional<BerthixSortMode> lookUp(const QList<ModeText> &table, const QString &text)
{
    for (const ModeText &entry : table) {
        if (textEquals(entry.text, text))
            return entry.mode;
    }
    return std::nullopt;
}

// What a sort mode reads of one element; the name is kept by the name order.
struct SortFacts
{
    // Absent when no use is recorded; the recent mode puts such elements after every dated one.
    std::optional<QZDate> lastUsed;
    qint64 useCount = 0;
    // Absent when no hue is known; the color mode puts such elements after every one that has a
    // hue.
    std::optional<double> colorHue;
};

// Whether element a comes before element b: the mode's own rule, then the name order when that rule does not
// decide. Deterministic but, for `color`, no strict weak order; stableOrder copes with that.
class SortRule
{
public:
    // facts and names run in parallel: each holds one entry per element index that operator() will
    // receive.
    SortRule(BerthixSortMode mode, QList<SortFacts> facts, QList<QString> names)
        : m_mode(mode)
        , m_facts(std::move(facts))
        , m_names(std::move(names))
    {
    }

    // a and b are element indices into the lists the rule was built with, not the elements
    // themselves.
    bool operator()(qsizetype a, qsizetype b) const
    {
        const SortFacts &x = m_facts.at(a);
        const SortFacts &y = m_facts.at(b);
        switch (m_mode) {
        case BerthixSortMode::none:
            // Nothing ever comes before anything, so stableOrder keeps the input order. The public
            // functions return early for none in any case.
            return false;
        case BerthixSortMode::recent:
            // Dated elements come before undated ones, and between two dates the later comes
            // first. Two equal dates, or two undated elements, fall through to the names.
            if (x.lastUsed.has_value() != y.lastUsed.has_value())
                return x.lastUsed.has_value();
            if (x.lastUsed && *x.lastUsed != *y.lastUsed)
                return *x.lastUsed > *y.lastUsed;
            break;
        case BerthixSortMode::nameAZ:
            break;
        case BerthixSortMode::useCount:
            // Higher counts come first: counts 7 and 3 put the element with 7 ahead. Equal counts
            // fall through to the names.
            if (x.useCount != y.useCount)
                return x.useCount > y.useCount;
            break;
        // With a tolerance of 0.015, hues 0.10 and 0.11 differ by 0.01, so the names decide; hues
        // 0.10 and 0.12 differ by 0.02, so 0.10 comes first. A chain such as 0.10, 0.11, 0.12
        // makes "same colour" non-transitive.
        case BerthixSortMode::color:
            if (x.colorHue.has_value() != y.colorHue.has_value())
                return x.colorHue.has_value();
            // A NaN difference is not greater than the tolerance either: the names decide.
            if (x.colorHue && std::abs(*x.colorHue - *y.colorHue) > BerthixAppListPresenter::hueTolerance)
                return *x.colorHue < *y.colorHue;
            break;
        }
        // Reached by nameAZ and by every tie left by the other modes.
        return m_names.before(a, b);
    }

private:
    BerthixSortMode m_mode;
    QList<SortFacts> m_facts;
    NameOrder m_names;
};

// facts and names are moved into the rule and must be as long as elements and indexed the same
// way.
template<typename T>
QList<T> sortedBy(const QList<T> &elements, BerthixSortMode mode, QList<SortFacts> facts, QList<QString> names)
{
    const SortRule rule(mode, std::move(facts), std::move(names));
    return reordered(elements, stableOrder(elements.size(), rule));
}

} // namespace

QString toRaw(BerthixSortMode mode)
{
    // The table lists the modes in declaration order.
    return rawValues().at(static_cast<qsizetype>(mode)).text;
}

std::optional<BerthixSortMode> berthixSortModeFromRaw(const QString &raw)
{
    return lookUp(rawValues(), raw);
}

// Labels are tried before raw values; any other text yields fallback rather than an error.
BerthixSortMode berthixSortModeFromStored(const QString &stored, BerthixSortMode fallback)
{
    if (const std::optional<BerthixSortMode> mode = lookUp(storedLabels(), stored))
        return *mode;
    return berthixSortModeFromRaw(stored).value_or(fallback);
}

const QList<BerthixSortMode> &allSortModes()
{
    static const QList<BerthixSortMode> modes{BerthixSortMode::none, BerthixSortMode::recent, BerthixSortMode::nameAZ,
                                              BerthixSortMode::useCount, BerthixSortMode::color};
    return modes;
}

QList<BerthixDockApp> BerthixAppListPresenter::sortedApps(const QList<BerthixDockApp> &apps, BerthixSortMode mode)
{
    // Returns the list unchanged without gathering any facts.
    if (mode == BerthixSortMode::none)
        return apps;
    QList<SortFacts> facts;
    QList<QString> names;
    facts.reserve(apps.size());
    names.reserve(apps.size());
    for (const BerthixDockApp &app : apps) {
        facts.append({app.lastUsed(), app.useCount(), app.colorHue()});
        names.append(app.name());
    }
    return sortedBy(apps, mode, std::move(facts), std::move(names));
}

QList<BerthixDockLayoutItem> BerthixAppListPresenter::sortedDockItems(const QList<BerthixDockLayoutItem> &draft,
                                                                      const QList<BerthixDockApp> &installedApps,
                                                                      BerthixSortMode mode)
{
    if (mode == BerthixSortMode::none)
        return draft;
    TextMap<SortFacts> installedFacts;
    for (const BerthixDockApp &app : installedApps) {
        // A repeated bundle identifier breaks the caller's promise; the first record serves.
        if (!installedFacts.contains(app.bundleID()))
            installedFacts.insert(app.bundleID(), {app.lastUsed(), app.useCount(), app.colorHue()});
    }

    QList<BerthixDockLayoutItem> result;
    result.reserve(draft.size());
    QList<BerthixDockLayoutItem> run;
    QList<SortFacts> facts;
    QList<QString> names;
    // Sorts the run gathered so far and appends it, then clears all three lists. Clearing also
    // resets the moved-from facts and names, so they can be filled again.
    const auto flushRun = [&] {
        result.append(sortedBy(run, mode, std::move(facts), std::move(names)));
        run.clear();
        facts.clear();
        names.clear();
    };
    for (const BerthixDockLayoutItem &item : draft) {
        if (item.isSeparator()) {
            // A separator ends the current run. With a draft of [A, B, sep, C], the runs are [A,
            // B] and [C], and sep stays at index 2.
            flushRun();
            result.append(item);
            continue;
        }
        run.append(item);
        const std::optional<BerthixDockApp> app = item.asDockApp();
        // A tile that is not an app, or whose app is not installed, gets empty facts: no date, a
        // count of 0 and no hue. It therefore sorts after tiles with known values under recent and
        // color.
        const auto installed = app ? installedFacts.constFind(app->bundleID()) : installedFacts.cend();
        facts.append(installed != installedFacts.cend() ? installed.value() : SortFacts{});
        names.append(item.sortTitle());
    }
    // Flushes the last run, which has no separator after it; an empty run appends nothing.
    flushRun();
    return result;
}
