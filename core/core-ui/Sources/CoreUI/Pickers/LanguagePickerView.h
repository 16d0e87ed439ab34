#pragma once

#include <QWidget>

#include <BaseLocalization/QZLocalizationCenter.h>

#include <functional>
#include <memory>

class QZPopupSelector;
class QZSegmentedSelector;
class QZTextLabel;

// The application language as a picker bound to a localization centre, whose language it also speaks: a segmented
// selector of "System" and at most Simplified Chinese and English while the centre offers fewer than three languages,
// else a pop-up of "System" and every offered language in the centre's order. The presentation is fixed when the
// picker is made. Every choice goes through the centre. Main thread only.
class QZLanguagePickerView final : public QWidget
{
public:
    explicit QZLanguagePickerView(std::shared_ptr<QZLocalizationCenter> center, bool showsLabel = true);

    // Called with the user's choice once the centre has it, also when it was already chosen.
    std::function<void(QZAppLanguage)> onChange;

    const std::shared_ptr<QZLocalizationCenter> &center() const { return m_center; }
    bool showsLabel() const { return m_showsLabel; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    // Both selectors always exist; only the one the presentation uses is placed in the picker.
    QZSegmentedSelector *segmentedSelector() const { return m_segmentedSelector; }
    QZPopupSelector *popupSelector() const { return m_popupSelector; }
    bool usesPopup() const { return m_usesPopup; }
    QWidget *preferredFirstResponder() const;

private:
    void refreshLocalization(const QZLocalizationSnapshot &snapshot);
    void choose(const QString &id);

    std::shared_ptr<QZLocalizationCenter> m_center;
    bool m_showsLabel;
    bool m_usesPopup;
    QZTextLabel *m_titleLabel;
    QZSegmentedSelector *m_segmentedSelector;
    QZPopupSelector *m_popupSelector;
    std::unique_ptr<QZLocalizationObservation> m_observation;
};
