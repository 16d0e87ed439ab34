/*
 * Builds a form section: a title label over a stack of the given rows, both stretched to full
 * width. The rows are rowSpacing apart and sectionSpacing below the title. updateTitle keeps the
 * label and the section's accessible name in step.
 */
#include "FormSectionView.h"

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

using CorvaneCoreUI::StackLayout;

QZFormSectionView::QZFormSectionView(const QString &title, const std::vector<QWidget *> &rows)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::Form form = tokens.component().form;
    m_titleLabel = new QZTextLabel(QString(), tokens.atom().text.style(QZTextRole::title, QZTextTone::secondary),
                                   Qt::AlignLeading, 1);
    m_rowsStack = new QWidget;
    setObjectName(QStringLiteral("CoreFormSection"));
    m_titleLabel->setObjectName(QStringLiteral("CoreFormSectionTitle"));
    m_rowsStack->setObjectName(QStringLiteral("CoreFormSectionRows"));

    auto *rowsLayout = new StackLayout(Qt::Vertical, m_rowsStack);
    rowsLayout->setStackAlignment(StackLayout::Alignment::fill);
    rowsLayout->setSpacing(qRound(form.rowSpacing));
    // Rows keep the order they were given in.
    for (QWidget *row : rows)
        rowsLayout->addWidget(row);

    auto *section = new StackLayout(Qt::Vertical, this);
    section->setStackAlignment(StackLayout::Alignment::fill);
    section->setSpacing(qRound(form.sectionSpacing));
    section->addWidget(m_titleLabel);
    section->addWidget(m_rowsStack);
    updateTitle(title);
    // Assistive technology sees the section as a group named by its title.
    QZAccessibility::setRole(this, QAccessible::Grouping);
}

void QZFormSectionView::updateTitle(const QString &title)
{
    m_titleLabel->setText(title);
    // An empty title hides the label and also leaves the group with an empty accessible name.
    m_titleLabel->setHidden(title.isEmpty());
    setAccessibleName(title);
}
