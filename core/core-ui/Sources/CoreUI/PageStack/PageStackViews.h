#pragma once

#include <QWidget>

#include <CoreUI/Components/PageContentLayout.h>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace CorvaneCoreUI {

// The top-level window of a page stack. It never closes itself: a close request goes to its controller, and so
// does its becoming the active window.
class PageStackWindow final : public QWidget
{
public:
    PageStackWindow(std::function<void()> closeRequested, std::function<void()> becameActive);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::function<void()> m_closeRequested;
    std::function<void()> m_becameActive;
};

// The header bar: the back button and the title block in a column aligned with the page's content column.
class PageStackHeaderView final : public QWidget
{
public:
    PageStackHeaderView(QWidget *backButton, QWidget *titleBlock);

    // Lays the column out again only when the layout differs from the one in force.
    void updateContentLayout(const QZPageContentLayout &layout);
    const std::optional<QZPageContentLayout> &contentLayout() const { return m_contentLayout; }
    // The column's rectangle in the header.
    QRect contentColumn() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeColumn();

    QHBoxLayout *m_layout;
    std::optional<QZPageContentLayout> m_contentLayout;
};

} // namespace CorvaneCoreUI
