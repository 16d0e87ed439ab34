#pragma once

#include <ModProductGuide/ModProductGuideModels.h>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QZSettingsSectionView;

namespace CorvaneCoreUI {
class StackLayout;
}

namespace ModProductGuideViews {
class PrinciplePanelView;
class UpdateNoteView;
} // namespace ModProductGuideViews

// The guide's body: the principle panel, the numbered steps, the host's own
// view when it has one, the boundaries and the update note. New content
// re-texts the panels and replaces the two sections in place. Main thread only.
class ModProductGuideView final : public QWidget
{
public:
    // The custom view, when given, must already have passed the custom-content
    // check.
    ModProductGuideView(const ModProductGuideContent &content, QWidget *customContentView);
    ~ModProductGuideView() override;

    void update(const ModProductGuideContent &content);
    using QWidget::update;

private:
    void rebuildContent(const ModProductGuideContent &content);
    void replaceArrangedView(QWidget *old, QWidget *replacement);

    CorvaneCoreUI::StackLayout *m_stack;
    ModProductGuideViews::PrinciplePanelView *m_principlePanel;
    ModProductGuideViews::UpdateNoteView *m_updateNote;
    QWidget *m_customContentSlot = nullptr;
    QPointer<QZSettingsSectionView> m_stepsSection;
    QPointer<QZSettingsSectionView> m_boundariesSection;
};
