#pragma once

#include <QMarginsF>
#include <QWidget>

#include <optional>

class QZTextLabel;

// How a labelled row lines its title up with the value view.
enum class QZFormRowAlignment { firstBaseline, top, center };

// A caption of fixed width (wrapping to two lines) beside a value view that takes the rest of the row. Main thread
// only.
class QZFormLabeledValueRow final : public QWidget
{
public:
    static constexpr qreal defaultTitleWidth = 155;

    QZFormLabeledValueRow(const QString &title, QWidget *valueView, qreal titleWidth = defaultTitleWidth,
                          QZFormRowAlignment alignment = QZFormRowAlignment::firstBaseline);

    void updateTitle(const QString &title);

    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QWidget *valueView() const { return m_valueView; }

private:
    QZTextLabel *m_titleLabel;
    QWidget *m_valueView;
};

// Any content view inside insets (the form's row insets unless given), filling the row. Main thread only.
class QZFormContentRow final : public QWidget
{
public:
    explicit QZFormContentRow(QWidget *content, const std::optional<QMarginsF> &insets = std::nullopt);
};

namespace QZFormRowGeometry {

// The distance from a view's top to the baseline of its first line of text: a label's first line, else a single line
// centred in the view (line edits, buttons, pop-ups).
int firstBaseline(const QWidget &view, int height);

} // namespace QZFormRowGeometry
