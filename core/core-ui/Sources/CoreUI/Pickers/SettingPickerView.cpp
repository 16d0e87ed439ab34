/*
 * Base of the segmented settings pickers. The constructor makes the title label and the selector,
 * sends selector changes to the subclass's choose and lays out the row. A subclass must call
 * startLocalization from its own constructor; it subscribes to the localization centre and
 * relabels at once. Each relabelling resolves the title and every option in the current language
 * and selects the subclass's current value.
 */
#include "SettingPickerView.h"

#include <BaseLocalization/QZLocalizationCenter.h>

#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/TextLabel.h>

QZSettingPickerView::QZSettingPickerView(std::shared_ptr<QZLocalizationCenter> localizationCenter, bool showsLabel,
                                         QZUIL10n::Key labelKey, QList<QZPickerStrip::Choice> choices)
    : m_localizationCenter(std::move(localizationCenter))
    , m_showsLabel(showsLabel)
    , m_labelKey(labelKey)
    , m_choices(std::move(choices))
    , m_titleLabel(QZPickerStrip::makeTitleLabel())
    , m_selector(QZPickerStrip::makeSegmentedSelector(QStringLiteral("Selector")))
{
    // choose is virtual, so a change that arrives after construction reaches the subclass.
    m_selector->onChange = [this](const QString &id) { choose(id); };
    QZPickerStrip::layOut(this, m_titleLabel, m_selector, m_showsLabel);
}

QZSegmentedControl *QZSettingPickerView::preferredFirstResponder() const
{
    return m_selector->preferredFirstResponder();
}

void QZSettingPickerView::startLocalization()
{
    // The observation ends with the picker, so the callback never outlives it.
    m_localizationObservation =
        m_localizationCenter->observe(false, [this](const QZLocalizationSnapshot &) { refreshLocalization(); });
    // Labels the picker now, without waiting for a language change.
    refreshLocalization();
}

void QZSettingPickerView::refreshLocalization()
{
    m_titleLabel->setText(QZUIL10n::resolve(m_labelKey, *m_localizationCenter));
    m_selector->update(QString(), QZPickerStrip::options(m_choices, *m_localizationCenter), currentID(), std::nullopt,
                       QZInputState::normal(), true, m_titleLabel->text());
    // Read again: the setting may have changed while the options were rebuilt.
    m_selector->setSelectedID(currentID());
}
