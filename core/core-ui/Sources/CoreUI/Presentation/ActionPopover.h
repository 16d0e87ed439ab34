#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QWidget;

struct QZActionPopoverItem
{
    // The symbol is the kit's action-row image of that symbol name (an empty square for a name the kit lacks).
    QZActionPopoverItem(QString title, const QString &systemSymbolName, std::optional<QString> accessibilityIdentifier,
                        std::function<void()> action);
    QZActionPopoverItem(QString title, QPixmap image, std::optional<QString> accessibilityIdentifier,
                        std::function<void()> action);

    // Also the row's accessible name.
    QString title;
    // The row's leading symbol.
    QPixmap image;
    // The symbol's name when the image is a symbol: the row draws it again in each appearance, as its title.
    std::optional<QString> systemSymbolName;
    // The row button's object name, by which tests and assistive tools find it; none leaves it unnamed.
    std::optional<QString> accessibilityIdentifier;
    // Run once the popover has been asked to close.
    std::function<void()> action;
};

// A small transient popup anchored to a view: a column of full-width action rows. Choosing a row closes the popup,
// then runs the row's action; a click outside closes it. The owner hears each change of visibility once. Main thread
// only.
class QZActionPopoverController final : public QObject
{
public:
    explicit QZActionPopoverController(QObject *parent = nullptr);
    ~QZActionPopoverController() override;

    // Told true once the popup has become visible and false once it has closed.
    std::function<void(bool)> onVisibilityChanged;

    // Rebuilds the rows, also while shown, sized for the last anchor.
    void updateItems(std::vector<QZActionPopoverItem> items);
    // Opens at the anchor's top edge, or at its bottom when there is no room there (or the other way round for the
    // bottom edge); as wide as the anchor when that is wider than the popover.
    void show(QWidget *anchor, Qt::Edge preferredEdge = Qt::TopEdge, bool focusesFirstAction = true);
    void toggle(QWidget *anchor, Qt::Edge preferredEdge = Qt::TopEdge, bool focusesFirstAction = true);
    void close();

    bool isShown() const;
    // The row buttons in item order.
    const std::vector<QAbstractButton *> &actionButtons() const { return m_actionButtons; }
    QWidget *popup() const { return m_popup.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateContentSize();
    void performAction(std::size_t index);
    void reportVisibility(bool visible);

    std::unique_ptr<QWidget> m_popup;
    QWidget *m_content = nullptr;
    std::vector<QAbstractButton *> m_actionButtons;
    std::vector<std::function<void()>> m_actions;
    QPointer<QWidget> m_anchorView;
    bool m_hasReportedVisible = false;
};
