#include "ModAboutModels.h"

#include "ModAboutBundle.h"

#include <BaseLocalization/QZLocalizationCenter.h>

namespace {

using LanguageMap = ModAboutInformation::LanguageMap;
using LanguageSet = ModAboutInformation::LanguageSet;
using InformationError = ModAboutInformation::ValidationError;

// Gives the std::runtime_error message for each kind; the trailing return covers a Kind value that
// matches none of the enumerators in the switch.
const char *describeInformationError(InformationError::Kind kind)
{
    switch (kind) {
    case InformationError::Kind::unexpectedLanguages:
        return "a per-language value is given for other languages than the supported ones";
    case InformationError::Kind::emptyLocalizedValue:
        return "a per-language value is empty";
    case InformationError::Kind::emptyProductName:
        return "the product name is empty";
    case InformationError::Kind::invalidSupportedLanguages:
        return "the supported languages are empty or repeat a language";
    }
    return "invalid about information";
}

// Maps both a missing text and a text that is blank after trimming to none, so callers treat "  "
// like an absent entry; " 1.2 " becomes "1.2".
std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

void validate(const LanguageMap &map, ModAboutInformation::LocalizedField field, bool allowsEmptyCollection,
              const LanguageSet &expected)
{
    if (allowsEmptyCollection && map.empty())
        return;
    LanguageSet keys;
    for (const auto &[language, value] : map)
        keys.insert(language);
    if (keys != expected)
        throw InformationError::unexpectedLanguages(field, keys);
    // at() finds every key here because the set comparison above proved each expected language is
    // present; trimmed() makes a value of only spaces count as empty.
    for (QZResolvedAppLanguage language : expected) {
        if (map.at(language).trimmed().isEmpty())
            throw InformationError::emptyLocalizedValue(field, language);
    }
}

} // namespace

// The kind alone fixes the message; the other fields carry details that only some kinds fill, and
// they are an empty set or none for the rest.
InformationError::ValidationError(Kind kind, std::optional<LocalizedField> field, LanguageSet actual,
                                  std::optional<QZResolvedAppLanguage> language)
    : std::runtime_error(describeInformationError(kind))
    , m_kind(kind)
    , m_field(field)
    , m_actual(std::move(actual))
    , m_language(language)
{
}

InformationError InformationError::unexpectedLanguages(LocalizedField field, LanguageSet actual)
{
    return {Kind::unexpectedLanguages, field, std::move(actual), std::nullopt};
}

InformationError InformationError::emptyLocalizedValue(LocalizedField field, QZResolvedAppLanguage language)
{
    return {Kind::emptyLocalizedValue, field, {}, language};
}

InformationError InformationError::emptyProductName()
{
    return {Kind::emptyProductName, std::nullopt, {}, std::nullopt};
}

InformationError InformationError::invalidSupportedLanguages()
{
    return {Kind::invalidSupportedLanguages, std::nullopt, {}, std::nullopt};
}

// Compares the kind and every detail field; the message needs no comparison because it follows
// from the kind.
bool InformationError::operator==(const InformationError &other) const
{
    return m_kind == other.m_kind && m_field == other.m_field && m_actual == other.m_actual
           && m_language == other.m_language;
}

// Members are initialised in declaration order, so version and build are already trimmed before
// the checks run. The product name is checked first, so an empty name is reported even when the
// languages are also invalid.
ModAboutInformation::ModAboutInformation(const QString &productName, QList<QZResolvedAppLanguage> supportedLanguages,
                                         LanguageMap purposeByLanguage, const std::optional<QString> &version,
                                         const std::optional<QString> &build, LanguageMap copyrightByLanguage)
    : m_productName(productName.trimmed())
    , m_version(trimmedOrNone(version))
    , m_build(trimmedOrNone(build))
    , m_supportedLanguages(std::move(supportedLanguages))
    , m_purposeByLanguage(std::move(purposeByLanguage))
    , m_copyrightByLanguage(std::move(copyrightByLanguage))
{
    if (m_productName.isEmpty())
        throw InformationError::emptyProductName();
    const LanguageSet expected(m_supportedLanguages.begin(), m_supportedLanguages.end());
    // A repeated language shows as a set smaller than the list: three entries with one repeated
    // give a set of two and throw invalidSupportedLanguages.
    if (m_supportedLanguages.isEmpty() || qsizetype(expected.size()) < m_supportedLanguages.size())
        throw InformationError::invalidSupportedLanguages();
    validate(m_purposeByLanguage, LocalizedField::purpose, false, expected);
    validate(m_copyrightByLanguage, LocalizedField::copyright, true, expected);
}

QString ModAboutInformation::purpose(QZResolvedAppLanguage language) const
{
    const auto found = m_purposeByLanguage.find(language);
    return found == m_purposeByLanguage.end() ? QString() : found->second;
}

std::optional<QString> ModAboutInformation::copyright(QZResolvedAppLanguage language) const
{
    const auto found = m_copyrightByLanguage.find(language);
    if (found == m_copyrightByLanguage.end())
        return std::nullopt;
    return found->second;
}

// The shared centre's languages are captured once here, so later changes to them are not seen by
// this builder.
ModAboutBundledInformationBuilder::ModAboutBundledInformationBuilder(const ModAboutBundle &bundle,
                                                                     QString fallbackProductName,
                                                                     PurposeProvider localizedPurpose)
    : ModAboutBundledInformationBuilder(bundle, QZLocalizationCenter::shared()->supportedLanguages(),
                                        std::move(fallbackProductName), std::move(localizedPurpose))
{
}

ModAboutBundledInformationBuilder::ModAboutBundledInformationBuilder(const ModAboutBundle &bundle,
                                                                     QList<QZResolvedAppLanguage> supportedLanguages,
                                                                     QString fallbackProductName,
                                                                     PurposeProvider localizedPurpose)
    : m_bundle(bundle)
    , m_supportedLanguages(std::move(supportedLanguages))
    , m_fallbackProductName(std::move(fallbackProductName))
    , m_localizedPurpose(std::move(localizedPurpose))
{
}

ModAboutInformation ModAboutBundledInformationBuilder::build() const
{
    // The bundle's own lookup prefers the text of the language in force.
    const QString language = toRaw(QZLocalizationCenter::shared()->snapshot().resolvedLanguage);
    // The fallback name is used only when neither the display name nor the bundle name gives
    // non-blank text in the current language; the display name is tried first.
    QString productName = m_fallbackProductName;
    for (const QString &key : {QStringLiteral("CFBundleDisplayName"), QStringLiteral("CFBundleName")}) {
        if (std::optional<QString> name = trimmedOrNone(m_bundle.infoText(key, language))) {
            productName = *name;
            break;
        }
    }
    LanguageMap purposes;
    // Calls the purpose provider once per supported language; a blank result makes the constructor
    // throw emptyLocalizedValue for purpose.
    for (QZResolvedAppLanguage supported : m_supportedLanguages)
        purposes[supported] = m_localizedPurpose(supported);
    // Version and build are read without a language and passed untrimmed; the constructor trims
    // them and turns blank ones into none.
    const std::optional<QString> version = m_bundle.infoText(QStringLiteral("CFBundleShortVersionString"));
    const std::optional<QString> build = m_bundle.infoText(QStringLiteral("CFBundleVersion"));
    // A copyright line only when every language has one, so that no language shows a line the others lack.
    LanguageMap copyrights;
    for (QZResolvedAppLanguage supported : m_supportedLanguages) {
        if (std::optional<QString> copyright =
                trimmedOrNone(m_bundle.localizedInfoText(QStringLiteral("NSHumanReadableCopyright"), toRaw(supported))))
            copyrights[supported] = *copyright;
    }
    if (copyrights.size() != LanguageSet(m_supportedLanguages.begin(), m_supportedLanguages.end()).size())
        copyrights.clear();
    return ModAboutInformation(productName, m_supportedLanguages, std::move(purposes), version, build,
                               std::move(copyrights));
}
