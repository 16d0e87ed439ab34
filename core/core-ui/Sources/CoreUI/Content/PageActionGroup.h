#pragma once

#include <QWidget>

#include <optional>

namespace CorvaneCoreUI {
class StackLayout;
}

// A column of page actions. An action that fills the width spans the column; the others keep their own width and are
// placed by the group's alignment. Main thread only.
class QZPageActionGroup final : public QWidget
{
public:
    // No spacing: the design's compact spacing at the time of the call.
    explicit QZPageActionGroup(Qt::Alignment alignment = Qt::AlignLeading, std::optional<qreal> spacing = std::nullopt);

    void addAction(QWidget *view, bool fillsWidth = true);

private:
    CorvaneCoreUI::StackLayout *m_stack;
    Qt::Alignment m_alignment;
};
