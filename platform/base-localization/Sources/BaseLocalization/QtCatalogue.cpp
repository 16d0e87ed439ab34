/*
 * Installs Qt's qtbase translator for the centre's resolved language and swaps it at each change
 * of language. The constructor's observation delivers the current snapshot at once, so install
 * runs before the constructor returns. install skips a language already installed. The destructor
 * cancels the observation before it removes the translator.
 */
#include "QtCatalogue.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>

#include <BaseLogging/QZDiagnosticRecorder.h>

namespace BaseLocalization {

namespace {

const QString catalogueName = QStringLiteral("qtbase");

// Without the catalogue Qt's words stay English beside the application's own; the application still works.
void recordMissing(QZResolvedAppLanguage language, const QString &directory)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = QStringLiteral("corvane.localization");
    event.name = QStringLiteral("localization.qt_catalogue.missing");
    event.fields = {{QStringLiteral("language"), QZDiagnosticFieldValue::text(toRaw(language))},
                    {QStringLiteral("directory"), QZDiagnosticFieldValue::text(directory)}};
    QZDiagnosticRuntime::recorder().record(event);
}

} // namespace

QString QtCatalogue::standardDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QtCatalogue::QtCatalogue(QZLocalizationCenter &center, QString directory)
    : m_directory(std::move(directory))
{
    m_observation =
        center.observe(true, [this](const QZLocalizationSnapshot &snapshot) { install(snapshot.resolvedLanguage); });
}

QtCatalogue::~QtCatalogue()
{
    // Cancelled first, so no callback can reach a half-destroyed object.
    m_observation.reset();
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

void QtCatalogue::install(QZResolvedAppLanguage language)
{
    // A language whose catalogue was missing is never recorded as installed, so its next delivery
    // tries to load it again.
    if (m_installedLanguage == language)
        return;
    // The locale's own fallbacks find "zh_CN" for "zh-Hans" and "pt_BR" for "pt-BR".
    auto translator = std::make_unique<QTranslator>();
    const bool loaded = translator->load(locale(language), catalogueName, QStringLiteral("_"), m_directory);
    // The old translator is removed even when the new one failed to load, so Qt falls back to
    // English rather than keep the previous language.
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_installedLanguage.reset();
    if (!loaded) {
        recordMissing(language, m_directory);
        return;
    }
    m_translator = std::move(translator);
    QCoreApplication::installTranslator(m_translator.get());
    m_installedLanguage = language;
}

} // namespace BaseLocalization
