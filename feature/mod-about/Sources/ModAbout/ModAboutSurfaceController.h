#pragma once

#include <ModAbout/ModAboutLegalContent.h>
#include <ModAbout/ModAboutModels.h>

#include <BaseLocalization/QZLocalizationCenter.h>
#include <CoreUI/Pages/PageMetrics.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QIcon>

#include <functional>
#include <memory>
#include <optional>

class ModAboutContentView;
class ModAboutURLOpening;
class QWidget;
class QZFormPageHeaderView;
class QZPage;

// Owns the about page: builds its body once, hands out the one root page and follows the application's language.
// Main thread only.
class ModAboutSurfaceController final : public QObject
{
public:
    using TitleProvider = std::function<QString()>;
    using CustomSectionFactory = std::function<QWidget *()>;

    // Without a title provider the page is titled with the library's own text. The custom section factory runs
    // once, now.
    ModAboutSurfaceController(ModAboutInformation information, TitleProvider pageTitle, QIcon applicationIcon,
                              const std::optional<ModAboutLegalContent> &legalContent,
                              std::shared_ptr<ModAboutURLOpening> urlOpener,
                              const CustomSectionFactory &customSectionFactory = {});
    ~ModAboutSurfaceController() override;
    ModAboutSurfaceController(const ModAboutSurfaceController &) = delete;
    ModAboutSurfaceController &operator=(const ModAboutSurfaceController &) = delete;

    // Built with the metrics of the first call; the same page on every later call.
    std::shared_ptr<QZPage> makeRootPage(const QZFormPageMetrics &metrics = QZFormPageMetrics());
    // Texts the header and the page's titles anew and rebuilds the body in the current language.
    void refreshLocalization();

    ModAboutContentView *contentView() const;

private:
    void updatePageTitles();

    QPointer<QZFormPageHeaderView> m_headerView;
    QPointer<ModAboutContentView> m_contentView;
    TitleProvider m_pageTitle;
    std::shared_ptr<QZPage> m_rootPage;
    // Neither view is owned by a page until the root page exists.
    std::unique_ptr<QWidget> m_unplacedHeader;
    std::unique_ptr<QWidget> m_unplacedContent;
    std::unique_ptr<QZLocalizationObservation> m_localizationObservation;
};
