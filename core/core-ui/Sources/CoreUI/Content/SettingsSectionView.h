#pragma once

#include <QWidget>

#include <CoreUI/Content/ContentPanelView.h>

#include <vector>

class QZFormSectionView;
class QZSettingsRowView;

// A titled group of settings rows with a hairline between each two, on a content panel of the style or, for
// compactPlain, on no surface inside the grouped insets. Rows and style are fixed at creation. Main thread only.
class QZSettingsSectionView final : public QWidget
{
public:
    QZSettingsSectionView(const QString &title, const std::vector<QZSettingsRowView *> &rows,
                          QZContentPanelStyle style = QZContentPanelStyle::compactPlain);

    void updateTitle(const QString &title);

    QZFormSectionView *section() const { return m_section; }

private:
    QZFormSectionView *m_section;
};
