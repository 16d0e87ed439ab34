/*
 * Keeps the user's language choice in the user defaults and publishes the resolved snapshot to
 * observers. The constructor reads the stored raw value once and seeds the publisher with its
 * resolution. setLanguage writes the choice and publishes the new resolution. resolve turns system
 * into the best match of the system languages, else English. The main-thread check guards the
 * calls that write or register.
 */
#include "QZLocalizationCenter.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>

#include <HostPlatform/PreferenceDomainUserDefaults.h>

namespace {

void assertMainThread()
{
    // Passes while no application object exists, as in tests without one.
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "QZLocalizationCenter", "observers are told on the main thread only");
}

} // namespace

std::shared_ptr<QZLocalizationCenter> QZLocalizationCenter::shared()
{
    // Made once, on the first call. The system's UI languages are read only then, so a later
    // change to them is not seen by this centre.
    static const std::shared_ptr<QZLocalizationCenter> center = std::make_shared<QZLocalizationCenter>(
        HostPlatform::standardUserDefaults(),
        QList<QZResolvedAppLanguage>(allResolvedAppLanguages.begin(), allResolvedAppLanguages.end()),
        QLocale::system().uiLanguages());
    return center;
}

QZLocalizationCenter::QZLocalizationCenter(std::shared_ptr<BaseDefaults::UserDefaults> userDefaults,
                                           QList<QZResolvedAppLanguage> supportedLanguages, QStringList systemLanguages)
    : m_userDefaults(std::move(userDefaults))
    , m_supportedLanguages(std::move(supportedLanguages))
    , m_systemLanguages(std::move(systemLanguages))
{
    const std::optional<QString> stored = m_userDefaults->string(preferenceKey);
    const QZAppLanguage chosen =
        stored ? appLanguageFromRaw(*stored).value_or(QZAppLanguage::system) : QZAppLanguage::system;
    m_publisher = PlatformAsync::SnapshotPublisher<QZLocalizationSnapshot>::create(resolve(chosen));
}

void QZLocalizationCenter::setLanguage(QZAppLanguage language)
{
    assertMainThread();
    // The store is written before publishing, so an observer that reads the store sees the new
    // choice.
    m_userDefaults->setString(preferenceKey, toRaw(language));
    m_publisher->publish(resolve(language));
}

std::unique_ptr<QZLocalizationObservation> QZLocalizationCenter::observe(
    bool deliverCurrent, std::function<void(const QZLocalizationSnapshot &)> observer)
{
    assertMainThread();
    return m_publisher->observe(deliverCurrent, std::move(observer));
}

QZLocalizationSnapshot QZLocalizationCenter::resolve(QZAppLanguage language) const
{
    const std::optional<QZResolvedAppLanguage> chosen = resolvedAppLanguage(language);
    const std::optional<QZResolvedAppLanguage> resolved =
        chosen ? chosen : BaseLocalization::bestMatch(m_systemLanguages, m_supportedLanguages);
    return {language, resolved.value_or(QZResolvedAppLanguage::english)};
}
