#pragma once

#include <QWidget>

#include <CoreUI/Pickers/PickerStrip.h>
#include <PlatformAsync/Observation.h>

#include <memory>

class QZSegmentedControl;

// Kept inside the kit: a settings picker of one segmented selector over a setting's raw values, relabelled whenever
// its localization centre's language changes. Subclasses bind it to the centre that owns the setting.
class QZSettingPickerView : public QWidget
{
public:
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZSegmentedSelector *selector() const { return m_selector; }
    bool showsLabel() const { return m_showsLabel; }
    const std::shared_ptr<QZLocalizationCenter> &localizationCenter() const { return m_localizationCenter; }
    QZSegmentedControl *preferredFirstResponder() const;

protected:
    QZSettingPickerView(std::shared_ptr<QZLocalizationCenter> localizationCenter, bool showsLabel,
                        QZUIL10n::Key labelKey, QList<QZPickerStrip::Choice> choices);

    // The raw value of the setting's current choice.
    virtual QString currentID() const = 0;
    // Hands the user's choice to the setting's centre; an id that is no raw value of the setting does nothing.
    virtual void choose(const QString &id) = 0;

    // Run by the subclass once it observes its own centre: follows the language and takes the first texts.
    void startLocalization();

private:
    void refreshLocalization();

    std::shared_ptr<QZLocalizationCenter> m_localizationCenter;
    bool m_showsLabel;
    QZUIL10n::Key m_labelKey;
    QList<QZPickerStrip::Choice> m_choices;
    QZTextLabel *m_titleLabel;
    QZSegmentedSelector *m_selector;
    std::unique_ptr<PlatformAsync::Observation> m_localizationObservation;
};
