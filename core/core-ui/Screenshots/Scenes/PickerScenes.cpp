// The settings pickers with their labels shown, in English over every language (a pop-up) and in Simplified Chinese
// over two languages (segments).

#include <QVBoxLayout>

#include <CoreUI/Pickers/AppearancePickerView.h>
#include <CoreUI/Pickers/LanguagePickerView.h>
#include <CoreUI/Pickers/TextSizePickerView.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>

#include "ScenePage.h"

using CoreUIScenes::ScenePage;

namespace {

// Centres of its own over an in-memory store, so that rendering never touches the user's settings; they outlive the
// pickers, which the page takes with it first.
class PickerScene final : public QWidget
{
public:
    PickerScene(const QString &title, const QList<QZResolvedAppLanguage> &languages, QZAppLanguage language)
        : m_localization(std::make_shared<QZLocalizationCenter>(m_store, languages, QStringList{}))
    {
        m_localization->setLanguage(language);
        m_sizes.setTextSize(QZTextSize::large);
        m_page = new ScenePage(title);
        m_page->addWidget(new QZLanguagePickerView(m_localization));
        m_page->addWidget(new QZAppearancePickerView(m_appearance, m_localization));
        m_page->addWidget(new QZTextSizePickerView(m_sizes, m_localization));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page);
    }
    ~PickerScene() override { delete m_page; }

private:
    std::shared_ptr<BaseDefaults::InMemoryUserDefaults> m_store =
        std::make_shared<BaseDefaults::InMemoryUserDefaults>();
    QZAppearanceCenter m_appearance{m_store};
    QZTextSizeCenter m_sizes{m_store};
    std::shared_ptr<QZLocalizationCenter> m_localization;
    ScenePage *m_page;
};

const QList<QZResolvedAppLanguage> everyLanguage(allResolvedAppLanguages.begin(), allResolvedAppLanguages.end());

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("settings-pickers"),
     [] {
         return std::make_unique<PickerScene>(QStringLiteral("Settings pickers"), everyLanguage,
                                              QZAppLanguage::english);
     }},
    {QStringLiteral("settings-pickers-chinese"),
     [] {
         return std::make_unique<PickerScene>(
             QStringLiteral("Settings pickers"),
             QList{QZResolvedAppLanguage::simplifiedChinese, QZResolvedAppLanguage::english},
             QZAppLanguage::simplifiedChinese);
     }},
}};

} // namespace
