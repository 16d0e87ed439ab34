/*
 * Shows progress as a title, an optional detail line and a bar, and presents itself to
 * accessibility as one progress bar. update is the only path for new data. It sets the labels,
 * then either maps a determinate fraction onto the bar's whole-step range or switches the bar to
 * busy. Last, it refreshes the accessible value, description and name from that same state.
 */
#include "ProgressView.h"

#include <QLocale>
#include <QProgressBar>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>
#include <cmath>

using CorvaneCoreUI::StackLayout;

namespace {

// The bar counts in whole steps.
constexpr int indicatorResolution = 10'000;

double fractionOf(const QZProgressView::Determinate &progress)
{
    // Written as a negated comparison so that a NaN total also gives 0, as zero and negative
    // totals do.
    if (!(progress.total > 0))
        return 0;
    // Clamped to 0...1: 150 of 100 shows 1, and -5 of 100 shows 0.
    return std::min(std::max(progress.completed / progress.total, 0.0), 1.0);
}

} // namespace

QZProgressView::QZProgressView(const QString &title, const Progress &progress, const std::optional<QString> &detail)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens::Text text = tokens.atom().text;
    const QZComponentTokens::Progress metrics = tokens.component().progress;
    m_titleLabel = new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium),
                                   Qt::AlignLeading, 1);
    m_detailLabel =
        new QZTextLabel(QString(), text.style(QZTextRole::caption, QZTextTone::secondary), Qt::AlignLeading, 1);
    m_indicator = new QProgressBar;
    m_indicator->setTextVisible(false);
    m_indicator->setMinimumWidth(qRound(metrics.minimumWidth));
    // The view speaks for the bar.
    QZAccessibility::setHidden(m_indicator, true);
    QZAccessibility::setRole(this, QAccessible::ProgressBar);

    auto *stack = new StackLayout(Qt::Vertical, this);
    stack->setStackAlignment(StackLayout::Alignment::fill);
    stack->setSpacing(qRound(metrics.contentSpacing));
    stack->addWidget(m_titleLabel);
    stack->addWidget(m_detailLabel);
    stack->addWidget(m_indicator);
    update(title, progress, detail);
}

void QZProgressView::update(const QString &title, const Progress &progress, const std::optional<QString> &detail)
{
    m_titleLabel->setText(title);
    m_detailLabel->setText(detail.value_or(QString()));
    m_detailLabel->setHidden(detail.value_or(QString()).isEmpty());
    if (const auto *determinate = std::get_if<Determinate>(&progress)) {
        m_fraction = fractionOf(*determinate);
        m_indicator->setRange(0, indicatorResolution);
        // A fraction of 0.4567 sets the bar to 4567 of its 10000 steps.
        m_indicator->setValue(qRound(*m_fraction * indicatorResolution));
        QZAccessibility::setValue(this, *m_fraction);
    } else {
        // A range of 0...0 is Qt's busy bar, animated by the style.
        m_fraction.reset();
        m_indicator->setRange(0, 0);
        QZAccessibility::setValue(this, QVariant());
    }
    setAccessibleDescription(valueDescription());
    setAccessibleName(QZAccessibility::composedLabel({title, detail.value_or(QString())}));
}

QString QZProgressView::valueDescription() const
{
    if (!m_fraction)
        return {};
    // Rounds to whole percent: 0.756 reads as 76 followed by the locale's percent sign.
    return QLocale().toString(std::round(*m_fraction * 100), 'f', 0) + QLocale().percent();
}
