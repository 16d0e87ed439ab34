/*
 * Builds an empty state. The constructor creates a symbol label, two text labels and two buttons.
 * configure() then lays them out once and wires the clicks and restyling, and update() fills them
 * with content. Callers may call update() again later to replace everything but the layout.
 * applySymbol() draws the symbol in the current design's muted caption colour and runs from
 * update() and on every restyle. Each part's visibility follows whether it has content.
 */
#include "EmptyStateView.h"

#include <QLabel>
#include <QVBoxLayout>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/SymbolRendering.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

using CorvaneCoreUI::StackLayout;

namespace {

QZButton *makeActionButton(QZButtonRole role)
{
    // The button starts with no title; showAction gives it one and decides its visibility on every
    // update.
    return new QZButton(QString(), std::nullopt, role);
}

// An action shows exactly when it has a title to show.
void showAction(QZButton *button, const std::optional<QString> &title)
{
    button->update(title.value_or(QString()));
    // An absent title and an empty one both come out empty here, so both hide the button.
    button->setHidden(title.value_or(QString()).isEmpty());
}

void showText(QZTextLabel *label, const QString &text)
{
    label->setText(text);
    label->setHidden(text.isEmpty());
}

} // namespace

QZEmptyStateView::QZEmptyStateView(const std::optional<QString> &symbolName, const QString &title,
                                   const QString &detail, const std::optional<QString> &primaryActionTitle,
                                   const std::optional<QString> &secondaryActionTitle, QZEmptyStateLayout layout)
    : m_layout(layout)
{
    const QZAtomicTokens::Text text = QZUIDesign::current().atom().text;
    m_symbolView = new QLabel;
    m_titleLabel = new QZTextLabel(QString(), text.style(QZTextRole::title, QZTextTone::primary), Qt::AlignHCenter, 2);
    m_detailLabel =
        new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::secondary), Qt::AlignHCenter, 4);
    m_primaryButton = makeActionButton(QZButtonRole::primary);
    m_secondaryButton = makeActionButton(QZButtonRole::secondary);
    // The labels and buttons start empty, so the constructor and any later refresh share the same
    // update path.
    configure();
    update(symbolName, title, detail, primaryActionTitle, secondaryActionTitle);
}

void QZEmptyStateView::configure()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::EmptyState metrics = tokens.component().emptyState;
    setObjectName(QStringLiteral("CoreEmptyState"));
    QZAccessibility::setRole(this, QAccessible::Grouping);

    // The symbol area is a square of the rounded token size, for example 48.4 gives 48 by 48.
    const int symbolSize = qRound(metrics.symbolSize);
    m_symbolView->setFixedSize(symbolSize, symbolSize);
    m_symbolView->setAlignment(Qt::AlignCenter);
    // The symbol is decorative; the view's accessible name carries the title and detail instead.
    QZAccessibility::setHidden(m_symbolView, true);

    // The closure is read at press time, so one assigned or cleared after construction takes
    // effect, and an empty one is not called.
    QObject::connect(m_primaryButton, &QAbstractButton::clicked, this, [this] {
        if (onPrimaryAction)
            onPrimaryAction();
    });
    QObject::connect(m_secondaryButton, &QAbstractButton::clicked, this, [this] {
        if (onSecondaryAction)
            onSecondaryAction();
    });

    // The primary action stands on the trailing side.
    auto *actions = new QWidget;
    actions->setObjectName(QStringLiteral("CoreEmptyState.Actions"));
    auto *actionRow = new StackLayout(Qt::Horizontal, actions);
    actionRow->setStackAlignment(StackLayout::Alignment::center);
    actionRow->setSpacing(qRound(metrics.actionSpacing));
    actionRow->addWidget(m_secondaryButton);
    actionRow->addWidget(m_primaryButton);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("CoreEmptyState.Column"));
    m_titleLabel->setMaximumWidth(qRound(metrics.maximumTextWidth));
    m_detailLabel->setMaximumWidth(qRound(metrics.maximumTextWidth));
    auto *stack = new StackLayout(Qt::Vertical, column);
    stack->setStackAlignment(StackLayout::Alignment::center);
    stack->setSpacing(qRound(metrics.contentSpacing));
    stack->addWidget(m_symbolView);
    stack->addWidget(m_titleLabel);
    stack->addWidget(m_detailLabel);
    stack->addWidget(actions);
    // The gap following the detail label, before the actions, uses the layout's standard spacing
    // instead of contentSpacing.
    stack->setCustomSpacing(qRound(tokens.atom().layout.standard), m_detailLabel);

    // Only the vertical margins change with the layout. Compact uses compactVerticalInset, and
    // there is no horizontal inset.
    const int inset =
        qRound(m_layout == QZEmptyStateLayout::standard ? metrics.verticalInset : metrics.compactVerticalInset);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, inset, 0, inset);
    outer->setSpacing(0);
    // The column keeps its own width and is centred, so the labels' maximum width bounds the whole
    // block.
    outer->addWidget(column, 0, Qt::AlignHCenter);

    // The tint is fixed when the symbol is drawn, so every appearance change draws it again.
    QZUIDesign::onRestyle(m_symbolView, [this] { applySymbol(); });
}

void QZEmptyStateView::update(const std::optional<QString> &symbolName, const QString &title, const QString &detail,
                              const std::optional<QString> &primaryActionTitle,
                              const std::optional<QString> &secondaryActionTitle)
{
    m_symbolName = symbolName;
    applySymbol();
    showText(m_titleLabel, title);
    showText(m_detailLabel, detail);
    showAction(m_primaryButton, primaryActionTitle);
    showAction(m_secondaryButton, secondaryActionTitle);

    // Only non-empty texts are spoken. For example, "No files" and "Add one" become "No files. Add
    // one", and two empty texts give an empty name.
    QStringList spoken;
    for (const QString &part : {title, detail}) {
        if (!part.isEmpty())
            spoken.append(part);
    }
    setAccessibleName(spoken.join(QStringLiteral(". ")));
}

void QZEmptyStateView::applySymbol()
{
    // A symbol counts as known only when a name is set and the symbol table yields a theme icon
    // name for it.
    const bool known = m_symbolName && QZSymbols::themeIconName(*m_symbolName);
    if (known) {
        const QZComponentTokens::EmptyState metrics = QZUIDesign::current().component().emptyState;
        const QZAtomicTokens::Text text = QZUIDesign::current().atom().text;
        // The colour is read from the design in force at this call, which is why restyling calls
        // this again.
        QZSymbolRendering::apply(*m_symbolName, metrics.symbolSize,
                                 QZSymbolAtomStyle{text.style(QZTextRole::caption, QZTextTone::muted).color},
                                 m_symbolView);
    } else {
        m_symbolView->clear();
    }
    m_symbolView->setHidden(!known);
}
