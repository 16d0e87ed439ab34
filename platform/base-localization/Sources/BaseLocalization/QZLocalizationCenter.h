#pragma once

#include <BaseDefaults/UserDefaults.h>
#include <BaseLocalization/QZAppLanguage.h>
#include <PlatformAsync/Observation.h>

#include <QLatin1String>

#include <functional>
#include <memory>

struct QZLocalizationSnapshot
{
    QZAppLanguage language = QZAppLanguage::system;
    QZResolvedAppLanguage resolvedLanguage = QZResolvedAppLanguage::english;
    bool operator==(const QZLocalizationSnapshot &) const = default;
};

using QZLocalizationObservation = PlatformAsync::Observation;

// Holds the chosen application language and the language it resolves to, stores every choice in the user
// defaults and tells observers when the snapshot changes. The store is read once, when the centre is made; a value
// it doesn't know reads as `system`, which resolves to the best match of the system's languages among the supported
// ones, else English. Main thread only, except `snapshot` and `supportedLanguages`, which any thread may read.
class QZLocalizationCenter final
{
public:
    static constexpr QLatin1String preferenceKey{"corvane.localization.language"};

    // The process-wide centre over the standard user defaults, every application language and the system's
    // languages; made on first use.
    static std::shared_ptr<QZLocalizationCenter> shared();

    QZLocalizationCenter(std::shared_ptr<BaseDefaults::UserDefaults> userDefaults,
                         QList<QZResolvedAppLanguage> supportedLanguages, QStringList systemLanguages);

    QZLocalizationSnapshot snapshot() const { return m_publisher->snapshot(); }
    // The languages the application offers, in the centre's order.
    const QList<QZResolvedAppLanguage> &supportedLanguages() const { return m_supportedLanguages; }

    // Stores the choice every time, also when it is already in force; observers hear only of a change, at once
    // and outside any lock, so they may read, register, cancel or choose again.
    void setLanguage(QZAppLanguage language);

    std::unique_ptr<QZLocalizationObservation> observe(bool deliverCurrent,
                                                       std::function<void(const QZLocalizationSnapshot &)> observer);

private:
    QZLocalizationSnapshot resolve(QZAppLanguage language) const;

    const std::shared_ptr<BaseDefaults::UserDefaults> m_userDefaults;
    const QList<QZResolvedAppLanguage> m_supportedLanguages;
    const QStringList m_systemLanguages;
    std::shared_ptr<PlatformAsync::SnapshotPublisher<QZLocalizationSnapshot>> m_publisher;
};
