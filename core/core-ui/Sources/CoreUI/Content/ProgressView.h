#pragma once

#include <QWidget>

#include <optional>
#include <variant>

class QProgressBar;
class QZTextLabel;

// A title, an optional detail line and a bar that shows a known fraction or work of unknown length. Main thread only.
class QZProgressView final : public QWidget
{
public:
    // Completed out of total.
    struct Determinate
    {
        double completed = 0;
        double total = 0;
        bool operator==(const Determinate &) const = default;
    };
    struct Indeterminate
    {
        bool operator==(const Indeterminate &) const = default;
    };
    using Progress = std::variant<Determinate, Indeterminate>;

    QZProgressView(const QString &title, const Progress &progress, const std::optional<QString> &detail);

    // A determinate fraction is completed / total within 0...1, or 0 for a total that is not above 0. An absent or
    // empty detail hides its line.
    void update(const QString &title, const Progress &progress, const std::optional<QString> &detail);
    using QWidget::update;

    // The fraction shown: none while indeterminate.
    std::optional<double> fraction() const { return m_fraction; }
    // The fraction as the user's locale writes a percentage ("75%"); empty while indeterminate.
    QString valueDescription() const;

    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }
    QProgressBar *indicator() const { return m_indicator; }

private:
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_detailLabel;
    QProgressBar *m_indicator;
    std::optional<double> m_fraction;
};
