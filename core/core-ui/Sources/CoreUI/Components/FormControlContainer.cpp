/*
 * Stacks a title label, the control and a detail label in one column; the constructor fills the
 * labels through update. The detail line shows the state's error when there is one, else the
 * helper, and each label hides while its text is empty. The accessible name joins the visible
 * title and detail.
 */
#include "FormControlContainer.h"

#include <QVBoxLayout>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>

namespace {

QZTextAtomStyle detailStyle(const QZAtomicTokens::Text &text)
{
    return text.style(QZTextRole::caption, QZTextTone::secondary);
}

} // namespace

QZFormControlContainer::QZFormControlContainer(const QString &title, QWidget *control,
                                               const std::optional<QString> &helper, const QZInputState &state)
    : m_control(control)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens::Text &text = tokens.atom().text;
    m_titleLabel = new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium),
                                   Qt::AlignLeading, 1);
    m_detailLabel = new QZTextLabel(QString(), detailStyle(text), Qt::AlignLeading, 0);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // The spacing is truncated from the design's value.
    stack->setSpacing(int(tokens.component().formControl.contentSpacing));
    stack->addWidget(m_titleLabel);
    stack->addWidget(control);
    stack->addWidget(m_detailLabel);
    update(title, helper, state);
}

void QZFormControlContainer::update(const QString &title, const std::optional<QString> &helper,
                                    const QZInputState &state)
{
    m_helper = helper;
    m_titleLabel->setText(title);
    m_titleLabel->setHidden(title.isEmpty());

    const QZAtomicTokens::Text text = QZUIDesign::current().atom().text;
    const std::optional<QString> error = state.errorMessage();
    // An error wins over the helper: helper "8+ characters" with error "Too short" shows "Too
    // short" in the destructive colour.
    const QString detail = error ? *error : helper.value_or(QString());
    m_detailLabel->setTextColor(error ? text.destructive : text.secondary);
    // The font is bound again on each update, in the design in force.
    QZUIDesign::bindResolvedFont(m_detailLabel, detailStyle(text).font);
    m_detailLabel->setText(detail);
    m_detailLabel->setHidden(detail.isEmpty());

    QStringList parts;
    // Title "Password" and detail "Too short" give "Password. Too short"; both empty give an empty
    // name.
    for (const QString &part : {title, detail}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    setAccessibleName(parts.join(QStringLiteral(". ")));
}

// A zero-margin, zero-spacing column holds only the container, so it fills the view.
void installContainer(QWidget *view, QZFormControlContainer *container)
{
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(container);
}
