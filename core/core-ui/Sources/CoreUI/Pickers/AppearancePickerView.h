#pragma once

#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Pickers/SettingPickerView.h>

#include <functional>

// The appearance setting (system, light or dark) as a segmented selector bound to an appearance centre, which must
// outlive the picker. Every choice goes through the centre; changes made elsewhere show at once. Main thread only.
class QZAppearancePickerView final : public QZSettingPickerView
{
public:
    QZAppearancePickerView(QZAppearanceCenter &appearanceCenter,
                           std::shared_ptr<QZLocalizationCenter> localizationCenter, bool showsLabel = true);

    // Called with the user's choice once the centre has it.
    std::function<void(QZAppAppearance)> onChange;

    QZAppearanceCenter &appearanceCenter() const { return m_appearanceCenter; }

private:
    QString currentID() const override;
    void choose(const QString &id) override;

    QZAppearanceCenter &m_appearanceCenter;
    std::unique_ptr<QZAppearanceObservation> m_appearanceObservation;
};
