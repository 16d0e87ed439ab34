/*
 * Builds a settings section: the rows go into a vertical stack with a hairline between neighbours,
 * the stack is wrapped either in a plain inset view or in a content panel, and that container
 * becomes the only content of a form section that carries the title. The form section fills this
 * widget edge to edge, and title changes are passed straight to it.
 */
#include "SettingsSectionView.h"

#include <QVBoxLayout>

#include <CoreUI/Components/SeparatorView.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Content/SettingsRowView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Pages/FormSectionView.h>

using CorvaneCoreUI::StackLayout;

namespace {

// Holds the rows inside fixed insets and draws nothing.
QWidget *makeRowsLayoutView(QWidget *rowsStack, const QMarginsF &insets)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("CoreSettingsSection.Layout"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(insets.toMargins());
    layout->addWidget(rowsStack);
    return view;
}

} // namespace

QZSettingsSectionView::QZSettingsSectionView(const QString &title, const std::vector<QZSettingsRowView *> &rows,
                                             QZContentPanelStyle style)
{
    auto *rowsStack = new QWidget;
    rowsStack->setObjectName(QStringLiteral("CoreSettingsSection.Rows"));
    auto *rowsLayout = new StackLayout(Qt::Vertical, rowsStack);
    rowsLayout->setStackAlignment(StackLayout::Alignment::fill);
    rowsLayout->setSpacing(0);
    // A separator goes before every row but the first, so three rows give row, separator, row,
    // separator, row; an empty list leaves the stack empty with no separator.
    for (size_t index = 0; index < rows.size(); ++index) {
        if (index > 0)
            rowsLayout->addWidget(new QZSeparatorView(QZSeparatorAxis::horizontal));
        rowsLayout->addWidget(rows[index]);
    }

    QWidget *container = nullptr;
    // compactPlain takes the grouped panel's content insets but no panel surface; every other
    // style gets a real panel of that style.
    if (style == QZContentPanelStyle::compactPlain) {
        container = makeRowsLayoutView(rowsStack, QZUIDesign::current().component().contentPanel.grouped.contentInsets);
    } else {
        container = new QZContentPanelView({rowsStack}, style);
        container->setObjectName(QStringLiteral("CoreSettingsSection.Panel"));
    }
    m_section = new QZFormSectionView(title, {container});
    setObjectName(QStringLiteral("CoreSettingsSection"));
    auto *layout = new QVBoxLayout(this);
    // Zero margins keep the form section flush with this wrapper's bounds.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_section);
}

void QZSettingsSectionView::updateTitle(const QString &title)
{
    m_section->updateTitle(title);
}
