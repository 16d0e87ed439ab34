/*
 * Lays out a settings row from left to right: an optional symbol, a column holding title and
 * summary, and an optional accessory supplied by the caller. Metrics come from the design tokens
 * at construction. Only the symbol is drawn again on each restyle, using its stored name and tone.
 * update changes only the texts and the accessible name; the symbol and the accessory stay as
 * built.
 */
#include "SettingsRowView.h"

#include <QLabel>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/SymbolRendering.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ContentColumn.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

using CorvaneCoreUI::StackLayout;

QZSettingsRowView::QZSettingsRowView(const QString &title, const QString &summary,
                                     const std::optional<QString> &systemSymbolName, QZSymbolTone symbolTone,
                                     QWidget *accessory)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::SettingsRow metrics = tokens.component().settingsRow;
    const QZAtomicTokens::Text text = tokens.atom().text;
    m_titleLabel =
        new QZTextLabel(QString(), text.style(QZTextRole::title), Qt::AlignLeading, metrics.titleMaximumNumberOfLines);
    m_summaryLabel = new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::secondary), Qt::AlignLeading,
                                     metrics.summaryMaximumNumberOfLines);
    setObjectName(QStringLiteral("CoreSettingsRow"));
    QZAccessibility::setRole(this, QAccessible::Grouping);

    auto *row = new StackLayout(Qt::Horizontal, this);
    row->setStackAlignment(StackLayout::Alignment::center);
    row->setSpacing(qRound(metrics.contentSpacing));
    const int inset = qRound(metrics.verticalInset);
    row->setContentsMargins(0, inset, 0, inset);
    // Without a symbol name, no symbol view is created or added to the row.
    if (systemSymbolName) {
        m_symbolView = new QLabel;
        m_symbolView->setObjectName(QStringLiteral("CoreSettingsRow.Symbol"));
        m_symbolView->setAlignment(Qt::AlignCenter);
        const int frame = qRound(metrics.symbolFrameSize);
        m_symbolView->setFixedSize(frame, frame);
        QZAccessibility::setHidden(m_symbolView, true);
        // The tint is fixed when drawn, so every appearance change draws it again.
        QZUIDesign::onRestyle(m_symbolView, [this, name = *systemSymbolName, symbolTone] {
            const QZUIDesignTokens current = QZUIDesign::current();
            QZSymbolRendering::apply(name, current.component().settingsRow.symbolSize,
                                     current.atom().symbol.style(symbolTone), m_symbolView);
        });
        row->addWidget(m_symbolView);
    }
    m_titleLabel->setObjectName(QStringLiteral("CoreSettingsRow.Title"));
    m_summaryLabel->setObjectName(QStringLiteral("CoreSettingsRow.Summary"));
    // A stretch factor of 1 lets the text column take the space the symbol and accessory leave,
    // which pushes the accessory to the trailing edge.
    row->addWidget(makeContentColumn({m_titleLabel, m_summaryLabel}, metrics.textSpacing), 1);
    if (accessory) {
        // A name the caller already gave the accessory is kept; only an unnamed accessory gets the
        // row's default name.
        if (accessory->objectName().isEmpty())
            accessory->setObjectName(QStringLiteral("CoreSettingsRow.Accessory"));
        row->addWidget(accessory);
    }
    setMinimumHeight(qRound(metrics.minimumHeight));
    update(title, summary);
}

void QZSettingsRowView::update(const QString &title, const QString &summary)
{
    m_titleLabel->setText(title);
    m_summaryLabel->setText(summary);
    // An empty summary hides its label so that it takes no room in the text column.
    m_summaryLabel->setHidden(summary.isEmpty());
    setAccessibleName(QZAccessibility::composedLabel({title, summary}));
}
