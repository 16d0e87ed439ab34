#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QZButton;
class QZTextLabel;

// How much room an empty state keeps above and below its block.
enum class QZEmptyStateLayout { standard, compact };

// What a list or page shows while it has nothing to show: an optional symbol, a title, a detail text and up to two
// actions, centred in a column no wider than the design's text width. Main thread only.
class QZEmptyStateView final : public QWidget
{
public:
    QZEmptyStateView(const std::optional<QString> &symbolName, const QString &title, const QString &detail,
                     const std::optional<QString> &primaryActionTitle,
                     const std::optional<QString> &secondaryActionTitle,
                     QZEmptyStateLayout layout = QZEmptyStateLayout::standard);

    // A press calls whichever closure is set at that moment.
    std::function<void()> onPrimaryAction;
    std::function<void()> onSecondaryAction;

    // Replaces everything but the layout. A symbol name the symbol table lacks hides the symbol; an absent or empty
    // action title hides its button, and empty texts hide their labels.
    void update(const std::optional<QString> &symbolName, const QString &title, const QString &detail,
                const std::optional<QString> &primaryActionTitle, const std::optional<QString> &secondaryActionTitle);
    using QWidget::update;

    QZEmptyStateLayout layout() const { return m_layout; }
    QLabel *symbolView() const { return m_symbolView; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }
    QZButton *primaryButton() const { return m_primaryButton; }
    QZButton *secondaryButton() const { return m_secondaryButton; }

private:
    void configure();
    void applySymbol();

    QLabel *m_symbolView;
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_detailLabel;
    QZButton *m_primaryButton;
    QZButton *m_secondaryButton;
    QZEmptyStateLayout m_layout;
    std::optional<QString> m_symbolName;
};
