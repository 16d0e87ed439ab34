/*
 * Shows a title on the leading side and the value with a copy button on the trailing side of one
 * row; the button puts the stored value on the clipboard and then calls onCopy. The constructor
 * builds the widgets empty and fills them through update, the same path every later change takes.
 */
#include "CopyableValueRow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

namespace {

constexpr int minimumValueWidth = 120;

} // namespace

QZCopyableValueRow::QZCopyableValueRow(const QString &title, const QString &value, const QString &copyTitle)
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    m_titleLabel =
        new QZTextLabel(QString(), atom.text.style(QZTextRole::caption, QZTextTone::secondary, QZTextEmphasis::medium),
                        Qt::AlignLeading, 1);
    m_valueLabel =
        new QZTextLabel(QString(), atom.text.style(QZTextRole::body, QZTextTone::secondary), Qt::AlignLeading, 1);
    m_copyButton = new QZButton(QString(), std::nullopt, QZButtonRole::tertiary, QZButtonSize::standard, 0);
    m_valueLabel->setSingleLineElideMode(Qt::ElideMiddle);
    // Together with the middle elision, this keeps at least 120 pixels of the value, with both its
    // ends, visible when the row is tight.
    m_valueLabel->setMinimumWidth(minimumValueWidth);
    QObject::connect(m_copyButton, &QAbstractButton::clicked, this, [this] { copyValue(); });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(atom.layout.compact));
    row->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, pushing the value and the button to the trailing edge.
    row->addStretch();
    row->addWidget(m_valueLabel, 0, Qt::AlignVCenter);
    row->addWidget(m_copyButton, 0, Qt::AlignVCenter);
    update(title, value, copyTitle);
}

void QZCopyableValueRow::update(const QString &title, const QString &value, const QString &copyTitle)
{
    m_value = value;
    m_titleLabel->setText(title);
    m_valueLabel->setText(value);
    m_copyButton->update(copyTitle);
    // An empty value leaves the button disabled, so a click cannot copy nothing.
    m_copyButton->setEnabled(!value.isEmpty());
    setAccessibleName(QZAccessibility::composedLabel({title, value}));
}

void QZCopyableValueRow::copyValue()
{
    // Copied first: the closure may update the row.
    const QString copied = m_value;
    QGuiApplication::clipboard()->setText(copied);
    // The callback is copied too, so replacing onCopy from inside it does not destroy the function
    // while it runs.
    if (const std::function<void(const QString &)> copy = onCopy)
        copy(copied);
}
