#pragma once

#include <ModProductGuide/ModProductGuideModels.h>

#include <CoreUI/Pages/PageMetrics.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

class ModProductGuideView;
class QZPage;

// Owns the guide's content, its body and its one page. Main thread only.
class ModProductGuideSurfaceController final : public QObject
{
public:
    // Reads the content and makes the custom view (kept only when it passes the
    // custom-content check) once.
    explicit ModProductGuideSurfaceController(ModProductGuideConfiguration configuration);
    ~ModProductGuideSurfaceController() override;

    // Built with the metrics of the first call; the same page on every later
    // call.
    std::shared_ptr<QZPage> makeRootPage(const QZFormPageMetrics &metrics = QZFormPageMetrics());
    // Reads the content again and shows it.
    void refreshLocalization();

    const ModProductGuideContent &content() const { return m_content; }
    ModProductGuideView *guideView() const;

private:
    void updatePageTitles();

    ModProductGuideConfiguration m_configuration;
    ModProductGuideContent m_content;
    QPointer<ModProductGuideView> m_guideView;
    std::unique_ptr<ModProductGuideView> m_unplacedGuideView;
    std::shared_ptr<QZPage> m_rootPage;
};
