#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include <BaseLocalization/QZLocalizationCenter.h>

class QTranslator;

namespace BaseLocalization {

// Qt's own words in the application language: the file chooser's labels and buttons, the names of keys in shortcuts
// ("Strg", "Esc"). One translator over Qt's "qtbase" catalogue of the centre's resolved language is installed into the
// application as soon as the catalogue follows a centre, and replaced at each change of language, before the
// centre's later observers hear of it. Main thread only, with the application object made.
class QtCatalogue final
{
public:
    // Where Debian's qt6-translations-l10n puts the catalogues ("qtbase_de.qm").
    static QString standardDirectory();

    explicit QtCatalogue(QZLocalizationCenter &center, QString directory = standardDirectory());
    ~QtCatalogue();

    // The language whose catalogue is installed; none while no catalogue of the language was found, and Qt speaks
    // English.
    std::optional<QZResolvedAppLanguage> installedLanguage() const { return m_installedLanguage; }

private:
    void install(QZResolvedAppLanguage language);

    const QString m_directory;
    std::unique_ptr<QTranslator> m_translator;
    std::optional<QZResolvedAppLanguage> m_installedLanguage;
    std::unique_ptr<QZLocalizationObservation> m_observation;
};

} // namespace BaseLocalization
