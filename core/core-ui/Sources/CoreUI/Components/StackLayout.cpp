/*
 * Lays out children along one axis. visibleEntries picks the children that count, distribute turns
 * their size hints into lengths that fit the room, and setGeometry places each along the axis and,
 * through usedCross and the alignment, across it. sizeHint, minimumSize and heightForWidth are
 * kept in mutable optionals that invalidate clears, so every change to entries, alignment or
 * spacing must call it. The stack deletes its items when destroyed, except those handed out by
 * takeAt.
 */
#include "StackLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <numeric>

namespace CorvaneCoreUI {

StackLayout::StackLayout(Qt::Orientation orientation, QWidget *parent)
    : QLayout(parent)
    , m_orientation(orientation)
{
    // A stack starts with no spacing and no margins, so gaps come only from setSpacing or custom
    // spacing.
    setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
}

StackLayout::~StackLayout()
{
    for (const Entry &entry : m_entries)
        delete entry.item;
}

void StackLayout::setStackAlignment(Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

void StackLayout::addWidget(QWidget *widget, int stretch)
{
    addChildWidget(widget);
    // A negative stretch becomes 0 so it cannot lower the stretch total that distribute divides
    // by.
    m_entries.push_back({new QWidgetItem(widget), std::max(0, stretch)});
    invalidate();
}

void StackLayout::addStretch(int stretch, int spacingAfter)
{
    // The spacer's hint is zero, so it takes room only through its stretch; with stretch 0 it adds
    // just its spacing.
    m_entries.push_back({new QSpacerItem(0, 0), std::max(0, stretch), spacingAfter});
    invalidate();
}

// Only the first entry holding `after` changes; a widget that is not a child leaves the stack
// unchanged.
void StackLayout::setCustomSpacing(int spacing, QWidget *after)
{
    for (Entry &entry : m_entries) {
        if (entry.item->widget() == after) {
            entry.spacingAfter = spacing;
            invalidate();
            return;
        }
    }
}

int StackLayout::customSpacing(QWidget *after) const
{
    for (const Entry &entry : m_entries) {
        if (entry.item->widget() == after)
            return entry.spacingAfter;
    }
    // A widget that is not a child also gives -1, the same value that means the stack's spacing.
    return -1;
}

void StackLayout::addItem(QLayoutItem *item)
{
    m_entries.push_back({item});
    invalidate();
}

QLayoutItem *StackLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_entries[size_t(index)].item : nullptr;
}

QLayoutItem *StackLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_entries[size_t(index)].item;
    // The removed item is now the caller's, and the destructor no longer deletes it.
    m_entries.erase(m_entries.begin() + index);
    invalidate();
    return item;
}

int StackLayout::count() const
{
    return int(m_entries.size());
}

std::vector<const StackLayout::Entry *> StackLayout::visibleEntries() const
{
    std::vector<const Entry *> visible;
    for (const Entry &entry : m_entries) {
        // A spacer counts as empty to Qt, but here it is a child like any other.
        if (!entry.item->isEmpty() || entry.item->spacerItem())
            visible.push_back(&entry);
    }
    return visible;
}

int StackLayout::gapAfter(const Entry &entry) const
{
    // A negative stack spacing counts as no gap.
    return entry.spacingAfter >= 0 ? entry.spacingAfter : std::max(0, spacing());
}

namespace {

int along(const QSize &size, Qt::Orientation orientation)
{
    return orientation == Qt::Vertical ? size.height() : size.width();
}

int across(const QSize &size, Qt::Orientation orientation)
{
    return orientation == Qt::Vertical ? size.width() : size.height();
}

int sumOfGaps(const std::vector<int> &gaps)
{
    return std::accumulate(gaps.begin(), gaps.end(), 0);
}

} // namespace

QSize StackLayout::sizeOf(const QLayoutItem *item, Measure measure)
{
    switch (measure) {
    case Measure::minimum:
        return item->minimumSize();
    case Measure::maximum:
        return item->maximumSize();
    case Measure::hint:
        break;
    }
    return item->sizeHint();
}

int StackLayout::crossSize(const QLayoutItem *item, Measure measure) const
{
    return across(sizeOf(item, measure), m_orientation);
}

int StackLayout::usedCross(const QLayoutItem *item, int crossRoom) const
{
    const int maximum = crossSize(item, Measure::maximum);
    // In a column, a height-for-width child spans the full room even when the alignment is not
    // fill, and mainSize then computes its height at that width.
    const bool wraps = m_orientation == Qt::Vertical && item->hasHeightForWidth();
    if (m_alignment == Alignment::fill || wraps)
        return std::min(crossRoom, maximum);
    // Otherwise a child wants its hint but no less than its minimum, bounded by room and maximum:
    // hint 80, minimum 100, room 90 gives 90.
    const int wanted = std::max(crossSize(item, Measure::hint), crossSize(item, Measure::minimum));
    return std::min({wanted, crossRoom, maximum});
}

// Along a column, a child that wraps text is as tall as its text at the width it gets, and can be no shorter.
int StackLayout::mainSize(const QLayoutItem *item, Measure measure, int crossRoom) const
{
    // The maximum is read as declared, so stretch cannot grow a wrapping child past its own
    // maximum height.
    if (m_orientation == Qt::Vertical && item->hasHeightForWidth() && measure != Measure::maximum)
        return item->heightForWidth(usedCross(item, crossRoom));
    return along(sizeOf(item, measure), m_orientation);
}

std::vector<int> StackLayout::distribute(const std::vector<const Entry *> &entries, int room, int crossRoom) const
{
    std::vector<int> lengths;
    std::vector<int> gaps;
    for (size_t index = 0; index < entries.size(); ++index) {
        lengths.push_back(mainSize(entries[index]->item, Measure::hint, crossRoom));
        if (index + 1 < entries.size())
            gaps.push_back(gapAfter(*entries[index]));
    }
    // With room 300, hints 100 and 80 and one gap of 20, left is 100 to share.
    int left = room - sumOfGaps(gaps) - std::accumulate(lengths.begin(), lengths.end(), 0);
    if (left > 0) {
        int stretches = 0;
        for (const Entry *entry : entries)
            stretches += entry->stretch;
        for (size_t index = 0; index < entries.size() && stretches > 0; ++index) {
            // Shares use the remaining left and remaining stretch, so rounding losses and amounts
            // capped by a maximum pass to later entries: 100 left over stretches 1 and 2 gives
            // 100*1/3 = 33, then 67*2/2 = 67.
            const int share = left * entries[index]->stretch / stretches;
            const int maximum = mainSize(entries[index]->item, Measure::maximum, crossRoom);
            // A child at or past its maximum gets nothing; what nobody can take stays unused at
            // the end.
            const int given = std::min(share, std::max(0, maximum - lengths[index]));
            lengths[index] += given;
            left -= given;
            stretches -= entries[index]->stretch;
        }
    } else if (left < 0) {
        std::vector<int> giving;
        int canGive = 0;
        for (size_t index = 0; index < entries.size(); ++index) {
            giving.push_back(std::max(0, lengths[index] - mainSize(entries[index]->item, Measure::minimum, crossRoom)));
            canGive += giving.back();
        }
        // Only what children can give above their minimum is taken; beyond that the lengths
        // overrun the room.
        int owed = std::min(-left, canGive);
        for (size_t index = 0; index < entries.size() && canGive > 0; ++index) {
            // A proportional take with running totals, in 64 bits against overflow: owed 30 with
            // giving 40 and 20 takes 30*40/60 = 20, then 10*20/20 = 10.
            const int taken = int(qint64(owed) * giving[index] / canGive);
            lengths[index] -= taken;
            owed -= taken;
            canGive -= giving[index];
        }
    }
    return lengths;
}

QSize StackLayout::measure(Measure which) const
{
    const std::vector<const Entry *> entries = visibleEntries();
    int mainTotal = 0;
    int crossTotal = 0;
    for (size_t index = 0; index < entries.size(); ++index) {
        const QLayoutItem *item = entries[index]->item;
        // Sizes are summed as the children report them, without height-for-width.
        mainTotal += along(sizeOf(item, which), m_orientation);
        crossTotal = std::max(crossTotal, crossSize(item, which));
        if (index + 1 < entries.size())
            mainTotal += gapAfter(*entries[index]);
    }
    const QMargins margins = contentsMargins();
    const QSize size = m_orientation == Qt::Vertical ? QSize(crossTotal, mainTotal) : QSize(mainTotal, crossTotal);
    return size.grownBy(margins);
}

QSize StackLayout::sizeHint() const
{
    if (!m_sizeHint)
        m_sizeHint = measure(Measure::hint);
    return *m_sizeHint;
}

QSize StackLayout::minimumSize() const
{
    if (!m_minimumSize)
        m_minimumSize = measure(Measure::minimum);
    return *m_minimumSize;
}

void StackLayout::invalidate()
{
    m_sizeHint.reset();
    m_minimumSize.reset();
    m_heightForWidth.reset();
    QLayout::invalidate();
}

QSize StackLayout::maximumSize() const
{
    return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX};
}

bool StackLayout::hasHeightForWidth() const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const Entry &entry) { return !entry.item->isEmpty() && entry.item->hasHeightForWidth(); });
}

int StackLayout::heightForWidth(int width) const
{
    // Only the last width asked is remembered; alternating between two widths recomputes each
    // time.
    if (m_heightForWidth && m_heightForWidth->first == width)
        return m_heightForWidth->second;
    const QMargins margins = contentsMargins();
    const int room = width - margins.left() - margins.right();
    const std::vector<const Entry *> entries = visibleEntries();
    int height = 0;
    if (m_orientation == Qt::Vertical) {
        for (size_t index = 0; index < entries.size(); ++index) {
            // A column sums each child's height at the inner width plus the gaps; stretch and
            // shrinking play no part in this height.
            height += mainSize(entries[index]->item, Measure::hint, room);
            if (index + 1 < entries.size())
                height += gapAfter(*entries[index]);
        }
    } else {
        // A row splits the width as setGeometry would, then takes the tallest child at the width
        // it gets.
        const std::vector<int> widths = distribute(entries, room, QLAYOUTSIZE_MAX);
        for (size_t index = 0; index < entries.size(); ++index) {
            const QLayoutItem *item = entries[index]->item;
            height = std::max(height, item->hasHeightForWidth() ? item->heightForWidth(widths[index])
                                                                : item->sizeHint().height());
        }
    }
    height += margins.top() + margins.bottom();
    m_heightForWidth = std::pair(width, height);
    return height;
}

Qt::Orientations StackLayout::expandingDirections() const
{
    Qt::Orientations directions;
    for (const Entry *entry : visibleEntries()) {
        directions |= entry->item->expandingDirections();
        // A stretched child makes the stack expand along its axis even when the child's own policy
        // does not.
        if (entry->stretch > 0)
            directions |= m_orientation;
    }
    return directions;
}

void StackLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const std::vector<const Entry *> entries = visibleEntries();
    const bool vertical = m_orientation == Qt::Vertical;
    const int crossRoom = vertical ? area.width() : area.height();
    const std::vector<int> lengths = distribute(entries, vertical ? area.height() : area.width(), crossRoom);
    // visualRect mirrors each placed rect within the area for a right-to-left parent, flipping a
    // row's order and leading or trailing alignment; without a parent widget the direction is left
    // to right.
    const Qt::LayoutDirection direction = parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    int position = vertical ? area.top() : area.left();
    for (size_t index = 0; index < entries.size(); ++index) {
        QLayoutItem *item = entries[index]->item;
        // Along a row, a child that wraps text is as tall as its text at the width it gets: its size hint was measured
        // at its preferred width, where the text may take fewer lines, and would cut the lines it wraps into here.
        const int cross =
            !vertical && item->hasHeightForWidth()
                ? std::min({crossRoom, crossSize(item, Measure::maximum), item->heightForWidth(lengths[index])})
                : usedCross(item, crossRoom);
        const int free = crossRoom - cross;
        // Fill and leading use offset 0, center half the free room, trailing all of it: room 100
        // and cross 40 centred gives 30.
        const int offset = m_alignment == Alignment::center ? free / 2 : m_alignment == Alignment::trailing ? free : 0;
        const QRect placed = vertical ? QRect(area.left() + offset, position, cross, lengths[index])
                                      : QRect(position, area.top() + offset, lengths[index], cross);
        item->setGeometry(QStyle::visualRect(direction, area, placed));
        // The last child adds no gap, matching the gaps distribute counted.
        position += lengths[index] + (index + 1 < entries.size() ? gapAfter(*entries[index]) : 0);
    }
}

} // namespace CorvaneCoreUI
