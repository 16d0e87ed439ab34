#pragma once

#include <QWidget>

#include <CoreUI/Content/SurfaceLayer.h>
#include <CoreUI/Design/TypographyTokens.h>

#include <memory>
#include <vector>

enum class QZComparisonGridAlignment { leading, center, trailing };
enum class QZComparisonGridValueTone { primary, secondary, accent, success };

struct QZComparisonGridColumn
{
    QString title;
    // For the header cell and every value of the column.
    QZComparisonGridAlignment alignment;
    QZComparisonGridValueTone valueTone;
    QZTextEmphasis valueEmphasis;
    bool operator==(const QZComparisonGridColumn &) const = default;
};

struct QZComparisonGridRow
{
    // One per column, in column order.
    QStringList values;
    bool operator==(const QZComparisonGridRow &) const = default;
};

// A card of equal-width columns: a header row of the column titles, then one row per value row, with a hairline
// between rows and between cells. It is built once; to show other data the owner makes a new grid. To assistive
// technology it is a table whose rows speak whole sentences. Main thread only.
class QZComparisonGridView final : public QWidget
{
public:
    // No grid for no columns or a row whose length differs from the number of columns.
    static std::unique_ptr<QZComparisonGridView> make(std::vector<QZComparisonGridColumn> columns,
                                                      std::vector<QZComparisonGridRow> rows);

    const std::vector<QZComparisonGridColumn> &columns() const { return m_columns; }
    const std::vector<QZComparisonGridRow> &rows() const { return m_rows; }
    // The column of header, separators and rows ("QZComparisonGrid.Content").
    QWidget *contentStack() const { return m_contentStack; }
    const CorvaneCoreUI::SurfaceLayer &surfaceLayer() const { return m_layer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QZComparisonGridView(std::vector<QZComparisonGridColumn> columns, std::vector<QZComparisonGridRow> rows);
    void updateAppearance();

    std::vector<QZComparisonGridColumn> m_columns;
    std::vector<QZComparisonGridRow> m_rows;
    QWidget *m_contentStack;
    CorvaneCoreUI::SurfaceLayer m_layer;
};
