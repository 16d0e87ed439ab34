/*
 * Builds a read-only comparison table. make accepts the data only if there is at least one column
 * and each row has exactly one value per column. The constructor stacks a header row and the data
 * rows vertically, with a horizontal separator before each data row. Each row is a strip of
 * equal-width cells, and every cell but the last ends in a vertical hairline. Assistive tools see
 * a table named by the column titles and rows named by "title: value" pairs, while the cell labels
 * themselves are hidden. The restyle hook recomputes the background and border layer, and
 * paintEvent draws it behind the content.
 */
#include "ComparisonGridView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/SeparatorView.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/RestyleHook.h>

#include <algorithm>

using CorvaneCoreUI::StackLayout;

namespace {

QZTextAtomStyle cellStyle(const QZAtomicTokens::Text &text, const QZComparisonGridColumn &column, bool isHeader)
{
    // Header cells are always strong primary body text, whatever the column's tone and emphasis.
    if (isHeader)
        return text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::strong);
    QZTextAtomStyle style = text.style(QZTextRole::body, QZTextTone::primary, column.valueEmphasis);
    // The tone replaces only the colour, while the column's emphasis stays. Primary keeps the
    // colour the style already has.
    switch (column.valueTone) {
    case QZComparisonGridValueTone::primary:
        break;
    case QZComparisonGridValueTone::secondary:
        style.color = text.secondary;
        break;
    case QZComparisonGridValueTone::accent:
        style.color = text.accent;
        break;
    case QZComparisonGridValueTone::success:
        style.color = text.success;
        break;
    }
    return style;
}

Qt::Alignment textAlignment(QZComparisonGridAlignment alignment)
{
    switch (alignment) {
    case QZComparisonGridAlignment::leading:
        return Qt::AlignLeading;
    case QZComparisonGridAlignment::center:
        return Qt::AlignHCenter;
    case QZComparisonGridAlignment::trailing:
        return Qt::AlignRight;
    }
    // Every enum value returns above, so this is reached only for a value outside the enum.
    Q_UNREACHABLE();
}

// One cell: its label inside the cell insets, and a hairline on the trailing edge for every cell but the last.
QWidget *makeCell(const QString &text, const QZComparisonGridColumn &column, bool isHeader, bool showsTrailingSeparator,
                  const QZComponentTokens::ComparisonGrid &metrics, const QZAtomicTokens::Text &textTokens)
{
    auto *cell = new QWidget;
    auto *label = new QZTextLabel(text, cellStyle(textTokens, column, isHeader), textAlignment(column.alignment),
                                  metrics.cellMaximumNumberOfLines);
    label->setObjectName(QStringLiteral("QZComparisonGrid.CellLabel"));
    // Hidden so that assistive tools read the row's name rather than each cell on its own.
    QZAccessibility::setHidden(label, true);
    auto *layout = new QHBoxLayout(cell);
    layout->setSpacing(0);
    const int horizontal = qRound(metrics.cellHorizontalInset);
    const int vertical = qRound(metrics.cellVerticalInset);
    // A cell with a separator drops its trailing margin and puts the same inset as spacing before
    // the hairline. The text keeps equal insets on both sides, and the hairline sits at the cell's
    // edge.
    layout->setContentsMargins(horizontal, vertical, showsTrailingSeparator ? 0 : horizontal, vertical);
    layout->addWidget(label, 1);
    if (showsTrailingSeparator) {
        layout->addSpacing(horizontal);
        layout->addWidget(new QZSeparatorView(QZSeparatorAxis::vertical));
    }
    return cell;
}

QWidget *makeRow(const QStringList &values, const std::vector<QZComparisonGridColumn> &columns, bool isHeader,
                 const QString &accessibilityLabel, const QZComponentTokens::ComparisonGrid &metrics,
                 const QZAtomicTokens::Text &text)
{
    auto *row = new QWidget;
    QZAccessibility::setRole(row, QAccessible::Row);
    row->setAccessibleName(accessibilityLabel);
    auto *content = new QWidget(row);
    content->setObjectName(QStringLiteral("QZComparisonGrid.RowContent"));
    auto *cells = new QHBoxLayout(content);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(qRound(metrics.columnSpacing));
    // Grids built by make have as many values as columns, so this bound equals both sizes.
    const qsizetype count = std::min(values.size(), qsizetype(columns.size()));
    for (qsizetype index = 0; index < count; ++index) {
        // Equal stretch and no width of their own: every column gets the same width.
        QWidget *cell = makeCell(values[index], columns[size_t(index)], isHeader, index < count - 1, metrics, text);
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Top alignment keeps a short cell at the top when a neighbour wraps onto more lines.
        cells->addWidget(cell, 1, Qt::AlignTop);
    }
    // The row's own layout makes the cell strip fill the row's full width.
    auto *fill = new QVBoxLayout(row);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content);
    return row;
}

} // namespace

std::unique_ptr<QZComparisonGridView> QZComparisonGridView::make(std::vector<QZComparisonGridColumn> columns,
                                                                 std::vector<QZComparisonGridRow> rows)
{
    // No columns gives nullptr. Zero rows is allowed and gives a grid with only the header.
    if (columns.empty())
        return nullptr;
    // E.g. 3 columns and one row with 2 values gives nullptr. This check is what lets the
    // constructor index values[column] without bounds checks.
    const bool rowsFit = std::all_of(rows.begin(), rows.end(), [&](const QZComparisonGridRow &row) {
        return size_t(row.values.size()) == columns.size();
    });
    if (!rowsFit)
        return nullptr;
    return std::unique_ptr<QZComparisonGridView>(new QZComparisonGridView(std::move(columns), std::move(rows)));
}

QZComparisonGridView::QZComparisonGridView(std::vector<QZComparisonGridColumn> columns,
                                           std::vector<QZComparisonGridRow> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
    // Spacing, insets and line limits are read only here, so later restyles change colours and
    // border but not layout metrics.
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::ComparisonGrid metrics = tokens.component().comparisonGrid;
    const QZAtomicTokens::Text text = tokens.atom().text;
    QStringList titles;
    for (const QZComparisonGridColumn &column : m_columns)
        titles.append(column.title);
    setObjectName(QStringLiteral("QZComparisonGrid"));
    QZAccessibility::setRole(this, QAccessible::Table);
    // The table's name joins the titles with commas, while the header row's name joins them with
    // ". ".
    setAccessibleName(titles.join(QStringLiteral(", ")));
    m_layer.cornerRadius = metrics.cornerRadius;

    m_contentStack = new QWidget;
    m_contentStack->setObjectName(QStringLiteral("QZComparisonGrid.Content"));
    auto *stack = new StackLayout(Qt::Vertical, m_contentStack);
    stack->setStackAlignment(StackLayout::Alignment::fill);
    stack->setSpacing(qRound(metrics.rowSpacing));
    QWidget *header = makeRow(titles, m_columns, true, titles.join(QStringLiteral(". ")), metrics, text);
    header->setObjectName(QStringLiteral("QZComparisonGrid.Header"));
    stack->addWidget(header);
    // A separator goes before each data row, never before the header or after the last row:
    // header, separator, row 0, separator, row 1.
    for (size_t index = 0; index < m_rows.size(); ++index) {
        stack->addWidget(new QZSeparatorView(QZSeparatorAxis::horizontal));
        QStringList pairs;
        for (size_t column = 0; column < m_columns.size(); ++column)
            pairs.append(m_columns[column].title + QStringLiteral(": ") + m_rows[index].values[qsizetype(column)]);
        QWidget *row = makeRow(m_rows[index].values, m_columns, false, pairs.join(QStringLiteral(". ")), metrics, text);
        // Row object names count from 0 and ignore the header.
        row->setObjectName(QStringLiteral("QZComparisonGrid.Row.%1").arg(index));
        stack->addWidget(row);
    }
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_contentStack);
    // The hook also follows the display options, which decide the border.
    QZUIDesign::onRestyle(this, [this] { updateAppearance(); });
}

void QZComparisonGridView::updateAppearance()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens::Surface surface = tokens.atom().surface;
    const QZComponentTokens::ComparisonGrid metrics = tokens.component().comparisonGrid;
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    m_layer.background = surface.elevatedBackground.qzResolvedCGColor(appearance);
    m_layer.border = surface.borderColor.qzResolvedCGColor(appearance);
    // The increase-contrast display option selects the alternate border width from the tokens.
    m_layer.borderWidth =
        QZDisplayOptions::shared().increaseContrast() ? metrics.increasedContrastBorderWidth : metrics.borderWidth;
    // Schedules a repaint so that paintEvent draws the updated layer.
    QWidget::update();
}

void QZComparisonGridView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Child widgets paint after this, so the layer's background and border lie beneath the rows.
    m_layer.paint(painter, rect());
}
