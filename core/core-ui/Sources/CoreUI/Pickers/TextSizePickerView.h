#pragma once

#include <CoreUI/Design/TextSize.h>
#include <CoreUI/Pickers/SettingPickerView.h>

#include <functional>

// The text-size setting (the four sizes) as a segmented selector bound to a text-size centre, which must outlive the
// picker. Every choice goes through the centre; changes made elsewhere show at once. Main thread only.
class QZTextSizePickerView final : public QZSettingPickerView
{
public:
    QZTextSizePickerView(QZTextSizeCenter &textSizeCenter, std::shared_ptr<QZLocalizationCenter> localizationCenter,
                         bool showsLabel = true);

    // Called with the user's choice once the centre has it.
    std::function<void(QZTextSize)> onChange;

    QZTextSizeCenter &textSizeCenter() const { return m_textSizeCenter; }

private:
    QString currentID() const override;
    void choose(const QString &id) override;

    QZTextSizeCenter &m_textSizeCenter;
    std::unique_ptr<QZTextSizeObservation> m_textSizeObservation;
};
