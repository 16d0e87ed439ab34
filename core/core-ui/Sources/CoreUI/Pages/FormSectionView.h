#pragma once

#include <QWidget>

#include <vector>

class QZTextLabel;

// A titled group of rows in a form page's column: the title above, the rows below it, each as wide as the section. An
// empty title hides its label. Main thread only.
class QZFormSectionView final : public QWidget
{
public:
    QZFormSectionView(const QString &title, const std::vector<QWidget *> &rows);

    void updateTitle(const QString &title);

    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QWidget *rowsStack() const { return m_rowsStack; }

private:
    QZTextLabel *m_titleLabel;
    QWidget *m_rowsStack;
};
