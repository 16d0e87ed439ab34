/*
 * Wraps a segmented control, with one segment per option in the same order, in a form container
 * with a title and helper. It translates between segment indices and option ids. Selections made
 * in code or by update go through selectInitial or setSelectedID and call nothing. Only a user
 * selection reaches onChange, carrying the chosen option's id.
 */
#include "SegmentedSelector.h"

#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Style/NativeControlHostView.h>

namespace {

// Keeps the option order, so segment i always stands for m_options[i].
QStringList titlesOf(const QList<QZSelectionOption> &options)
{
    QStringList titles;
    for (const QZSelectionOption &option : options)
        titles.append(option.title);
    return titles;
}

} // namespace

QZSegmentedSelector::QZSegmentedSelector(const QString &title, QList<QZSelectionOption> options,
                                         const std::optional<QString> &selectedID, const std::optional<QString> &helper,
                                         const QZInputState &state, bool isEnabled,
                                         const std::optional<QString> &accessibilityLabel)
    : m_options(std::move(options))
{
    m_segmented = new QZSegmentedControl(titlesOf(m_options));
    m_nativeHost = new QZNativeControlHostView(m_segmented);
    m_container = new QZFormControlContainer(title, m_nativeHost, helper, state);
    selectInitial(selectedID);
    m_segmented->setEnabled(isEnabled);
    m_segmented->onUserSelection = [this](int) { valueChanged(); };
    applyAccessibleName(title, accessibilityLabel);
    m_segmented->setObjectName(QStringLiteral("QZSegmentedSelector.Control"));
    m_nativeHost->setObjectName(QStringLiteral("QZSegmentedSelector.NativeHost"));
    installContainer(this, m_container);
}

std::optional<QString> QZSegmentedSelector::selectedID() const
{
    const int index = m_segmented->selectedIndex();
    if (index < 0 || index >= m_options.size())
        return std::nullopt;
    return m_options[index].id;
}

void QZSegmentedSelector::setSelectedID(const std::optional<QString> &id)
{
    int index = -1;
    if (id) {
        // Duplicate ids resolve to the first option carrying them.
        const auto found = std::find_if(m_options.begin(), m_options.end(),
                                        [&](const QZSelectionOption &option) { return option.id == *id; });
        if (found != m_options.end())
            index = int(found - m_options.begin());
    }
    m_segmented->setSelectedIndex(index);
}

void QZSegmentedSelector::update(const QString &title, QList<QZSelectionOption> options,
                                 const std::optional<QString> &selectedID, const std::optional<QString> &helper,
                                 const QZInputState &state, bool isEnabled,
                                 const std::optional<QString> &accessibilityLabel)
{
    m_options = std::move(options);
    // Titles change before the selection is reapplied, so the index is looked up in the new
    // options; the user's earlier choice is replaced, not kept.
    m_segmented->setTitles(titlesOf(m_options));
    selectInitial(selectedID);
    m_segmented->setEnabled(isEnabled);
    applyAccessibleName(title, accessibilityLabel);
    m_container->update(title, helper, state);
}

void QZSegmentedSelector::selectInitial(const std::optional<QString> &selectedID)
{
    // Only a missing id falls back to the first option; an id no option carries selects nothing,
    // and with no options nothing is selected either.
    if (selectedID)
        setSelectedID(selectedID);
    else
        setSelectedID(m_options.isEmpty() ? std::nullopt : std::optional(m_options.first().id));
}

void QZSegmentedSelector::applyAccessibleName(const QString &title, const std::optional<QString> &accessibilityLabel)
{
    // Precedence is the explicit label, then a non-empty title, then the first option's title,
    // else an empty name.
    if (accessibilityLabel)
        m_segmented->setAccessibleName(*accessibilityLabel);
    else if (!title.isEmpty())
        m_segmented->setAccessibleName(title);
    else
        m_segmented->setAccessibleName(m_options.isEmpty() ? QString() : m_options.first().title);
}

void QZSegmentedSelector::valueChanged()
{
    // Copied: the closure may replace itself or rebuild the options.
    const std::function<void(const QString &)> change = onChange;
    // Nothing is sent when no segment is selected or no handler is set.
    if (const std::optional<QString> id = selectedID(); id && change)
        change(*id);
}
