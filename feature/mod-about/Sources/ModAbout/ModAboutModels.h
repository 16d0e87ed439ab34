#pragma once

#include <BaseLocalization/QZAppLanguage.h>

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

class ModAboutBundle;

// The validated facts the about page shows of the running application; built once at start-up, never changed.
class ModAboutInformation final
{
public:
    using LanguageMap = std::map<QZResolvedAppLanguage, QString>;
    using LanguageSet = std::set<QZResolvedAppLanguage>;

    enum class LocalizedField { purpose, copyright };

    class ValidationError final : public std::runtime_error
    {
    public:
        enum class Kind { unexpectedLanguages, emptyLocalizedValue, emptyProductName, invalidSupportedLanguages };

        static ValidationError unexpectedLanguages(LocalizedField field, LanguageSet actual);
        static ValidationError emptyLocalizedValue(LocalizedField field, QZResolvedAppLanguage language);
        static ValidationError emptyProductName();
        static ValidationError invalidSupportedLanguages();

        Kind kind() const { return m_kind; }
        std::optional<LocalizedField> field() const { return m_field; }
        // The key set found, for unexpectedLanguages.
        const LanguageSet &actual() const { return m_actual; }
        // The language with the empty value, for emptyLocalizedValue.
        std::optional<QZResolvedAppLanguage> language() const { return m_language; }

        bool operator==(const ValidationError &other) const;

    private:
        ValidationError(Kind kind, std::optional<LocalizedField> field, LanguageSet actual,
                        std::optional<QZResolvedAppLanguage> language);

        Kind m_kind;
        std::optional<LocalizedField> m_field;
        LanguageSet m_actual;
        std::optional<QZResolvedAppLanguage> m_language;
    };

    // Throws ValidationError.
    ModAboutInformation(const QString &productName, QList<QZResolvedAppLanguage> supportedLanguages,
                        LanguageMap purposeByLanguage, const std::optional<QString> &version,
                        const std::optional<QString> &build, LanguageMap copyrightByLanguage = {});

    const QString &productName() const { return m_productName; }
    const std::optional<QString> &version() const { return m_version; }
    const std::optional<QString> &build() const { return m_build; }
    const QList<QZResolvedAppLanguage> &supportedLanguages() const { return m_supportedLanguages; }
    const LanguageMap &purposeByLanguage() const { return m_purposeByLanguage; }
    const LanguageMap &copyrightByLanguage() const { return m_copyrightByLanguage; }

    // The empty text for a language outside the record.
    QString purpose(QZResolvedAppLanguage language) const;
    std::optional<QString> copyright(QZResolvedAppLanguage language) const;

    bool operator==(const ModAboutInformation &) const = default;

private:
    QString m_productName;
    std::optional<QString> m_version;
    std::optional<QString> m_build;
    QList<QZResolvedAppLanguage> m_supportedLanguages;
    LanguageMap m_purposeByLanguage;
    LanguageMap m_copyrightByLanguage;
};

// Fills the about information from the application's bundle resources; the host builds it once at start-up.
class ModAboutBundledInformationBuilder final
{
public:
    using PurposeProvider = std::function<QString(QZResolvedAppLanguage)>;

    // The supported languages are read here, once, from the shared localization centre.
    ModAboutBundledInformationBuilder(const ModAboutBundle &bundle, QString fallbackProductName,
                                      PurposeProvider localizedPurpose);
    // Used by the constructor above and by tests that fix the languages.
    ModAboutBundledInformationBuilder(const ModAboutBundle &bundle, QList<QZResolvedAppLanguage> supportedLanguages,
                                      QString fallbackProductName, PurposeProvider localizedPurpose);

    // Reads the bundle again on every call. Throws ModAboutInformation::ValidationError.
    ModAboutInformation build() const;

private:
    const ModAboutBundle &m_bundle;
    QList<QZResolvedAppLanguage> m_supportedLanguages;
    QString m_fallbackProductName;
    PurposeProvider m_localizedPurpose;
};
