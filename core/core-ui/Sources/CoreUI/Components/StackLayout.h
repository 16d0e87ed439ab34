#pragma once

#include <QLayout>

#include <optional>
#include <utility>
#include <vector>

namespace CorvaneCoreUI {

// The kit's stack: children in a row or a column with one spacing between them, a custom spacing after any child
// instead, and hidden children taking neither room nor spacing (also their custom spacing). Along the axis every
// child gets its size hint; room left over goes to children with a stretch, else stays at the end, and a shortfall
// is taken from what children can give down to their minimum. Across the axis a child fills the stack (up to its
// maximum) when the stack's alignment is `fill` or, in a column, the child wraps text (it has a height for its width);
// in a row such a child is as tall as its text at the width it gets; otherwise a child keeps its size hint. Either way
// the alignment places it.
class StackLayout final : public QLayout
{
public:
    enum class Alignment { fill, leading, center, trailing };

    explicit StackLayout(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~StackLayout() override;

    Qt::Orientation orientation() const { return m_orientation; }
    void setStackAlignment(Alignment alignment);
    Alignment stackAlignment() const { return m_alignment; }

    // Adds `widget` at the end; a stretch above 0 makes it take a share of the room left over.
    void addWidget(QWidget *widget, int stretch = 0);
    // Adds an empty space that takes room left over (its share by `stretch`), followed by `spacingAfter` (negative: the
    // stack's spacing).
    void addStretch(int stretch = 1, int spacingAfter = -1);
    // The spacing after `widget` (a child of this stack) in place of the stack's spacing; negative goes back to it.
    void setCustomSpacing(int spacing, QWidget *after);
    int customSpacing(QWidget *after) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;
    // Forgets the measurements kept since the last change.
    void invalidate() override;

private:
    struct Entry
    {
        QLayoutItem *item;
        int stretch = 0;
        int spacingAfter = -1; // negative: the stack's spacing
    };

    enum class Measure { hint, minimum, maximum };

    static QSize sizeOf(const QLayoutItem *item, Measure measure);
    std::vector<const Entry *> visibleEntries() const;
    int gapAfter(const Entry &entry) const;
    int mainSize(const QLayoutItem *item, Measure measure, int crossSize) const;
    int crossSize(const QLayoutItem *item, Measure measure) const;
    QSize measure(Measure measure) const;
    // The main-axis lengths of the visible entries for a main-axis room of `room` and a cross-axis room.
    std::vector<int> distribute(const std::vector<const Entry *> &entries, int room, int crossRoom) const;
    int usedCross(const QLayoutItem *item, int crossRoom) const;

    Qt::Orientation m_orientation;
    Alignment m_alignment = Alignment::fill;
    std::vector<Entry> m_entries;
    // Measuring asks every child several times, and stacks nest: without keeping the answers until something changes
    // (children and Qt call invalidate then), each level multiplies the work of the levels inside it.
    mutable std::optional<QSize> m_sizeHint;
    mutable std::optional<QSize> m_minimumSize;
    mutable std::optional<std::pair<int, int>> m_heightForWidth;
};

} // namespace CorvaneCoreUI
