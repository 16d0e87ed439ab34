/*
 * Wraps a combo box in a form control container. Each item stores an option's title and its id as
 * item data, and the selection is read and written through that id. The same fill routine runs at
 * construction and on every update: it clears the items, refills them, re-selects and sets the
 * accessible name. onChange is reached only through the combo box's activated signal.
 */
#include "PopupSelector.h"

#include <QComboBox>

#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Style/NativeControlStyle.h>

QZPopupSelector::QZPopupSelector(const QString &title, const QList<QZSelectionOption> &options,
                                 const std::optional<QString> &selectedID, const std::optional<QString> &helper,
                                 const QZInputState &state, bool isEnabled)
{
    m_popup = new QComboBox;
    QZNativeControlStyle::prepareNativePopUpControl(m_popup);
    m_container = new QZFormControlContainer(title, m_popup, helper, state);
    fill(title, options, selectedID, isEnabled);
    // The connection is made after the first fill, and activated comes only from user picks, so
    // filling and setSelectedID never call onChange.
    QObject::connect(m_popup, &QComboBox::activated, this, [this] {
        // Copied: the closure may replace itself or rebuild the options.
        const std::function<void(const QString &)> change = onChange;
        if (const std::optional<QString> id = this->selectedID(); id && change)
            change(*id);
    });
    m_popup->setObjectName(QStringLiteral("QZPopupSelector.Popup"));
    installContainer(this, m_container);
}

std::optional<QString> QZPopupSelector::selectedID() const
{
    const QVariant id = m_popup->currentData();
    // Returns none when nothing is selected (index -1) or the item's data is not a string.
    if (m_popup->currentIndex() < 0 || id.typeId() != QMetaType::QString)
        return std::nullopt;
    return id.toString();
}

void QZPopupSelector::setSelectedID(const std::optional<QString> &id)
{
    // findData takes the first match, so a repeated id selects its first item.
    m_popup->setCurrentIndex(id ? m_popup->findData(*id) : -1);
}

void QZPopupSelector::update(const QString &title, const QList<QZSelectionOption> &options,
                             const std::optional<QString> &selectedID, const std::optional<QString> &helper,
                             const QZInputState &state, bool isEnabled)
{
    fill(title, options, selectedID, isEnabled);
    m_container->update(title, helper, state);
}

void QZPopupSelector::fill(const QString &title, const QList<QZSelectionOption> &options,
                           const std::optional<QString> &selectedID, bool isEnabled)
{
    // Clearing drops the old selection, so after a rebuild the selection comes only from the
    // arguments. For example, options [a, b] with no selectedID select "a".
    m_popup->clear();
    for (const QZSelectionOption &option : options)
        m_popup->addItem(option.title, option.id);
    if (selectedID)
        setSelectedID(selectedID);
    else
        setSelectedID(options.isEmpty() ? std::nullopt : std::optional(options.first().id));
    m_popup->setEnabled(isEnabled);
    // Without a title, the first option's title names the control for accessibility, or an empty
    // name when there are no options.
    if (!title.isEmpty())
        m_popup->setAccessibleName(title);
    else
        m_popup->setAccessibleName(options.isEmpty() ? QString() : options.first().title);
}
