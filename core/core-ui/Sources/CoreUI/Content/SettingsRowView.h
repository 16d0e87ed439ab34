#pragma once

#include <QWidget>

#include <CoreUI/Design/AtomicTokens.h>

#include <optional>

class QLabel;
class QZTextLabel;

// One settings row: an optional leading symbol, a title over a summary, and an optional trailing accessory at its own
// width. Symbol, tone and accessory are fixed at creation. Main thread only.
class QZSettingsRowView final : public QWidget
{
public:
    // A symbol name the table lacks leaves an empty symbol frame. An accessory without an object name is named
    // "CoreSettingsRow.Accessory".
    QZSettingsRowView(const QString &title, const QString &summary,
                      const std::optional<QString> &systemSymbolName = std::nullopt,
                      QZSymbolTone symbolTone = QZSymbolTone::standard, QWidget *accessory = nullptr);

    // An empty summary hides its label; the title's label always stays.
    void update(const QString &title, const QString &summary);
    using QWidget::update;

    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *summaryLabel() const { return m_summaryLabel; }
    // None without a symbol name.
    QLabel *symbolView() const { return m_symbolView; }

private:
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_summaryLabel;
    QLabel *m_symbolView = nullptr;
};
