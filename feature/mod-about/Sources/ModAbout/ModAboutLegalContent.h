#pragma once

#include <BaseLocalization/QZAppLanguage.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>

class ModAboutBundle;

enum class ModAboutLegalDocumentID { privacyPolicy, userAgreement };

namespace ModAboutLegalDocumentIDs {

// In case order.
const QList<ModAboutLegalDocumentID> &allCases();
QString rawValue(ModAboutLegalDocumentID id);
std::optional<ModAboutLegalDocumentID> fromRaw(const QString &raw);

} // namespace ModAboutLegalDocumentIDs

// The legal locale ("en-US", "zh-CN") whose documents a language's readers get.
QString legalLocale(QZResolvedAppLanguage language);

// One legal document with an address per legal locale.
struct ModAboutLegalDocument
{
    ModAboutLegalDocumentID id = ModAboutLegalDocumentID::privacyPolicy;
    std::map<QString, QUrl> urls;

    // The address for the language's legal locale, if the document has one.
    std::optional<QUrl> url(QZResolvedAppLanguage language) const;

    bool operator==(const ModAboutLegalDocument &) const = default;
};

// The legal documents of the product from "ProductLegalLinks.generated.json", validated so that nothing but a plain
// https address can ever be opened.
class ModAboutLegalContent final
{
public:
    // The file is not the JSON the format describes (a wrong type, a missing key, an unknown document id, an
    // address that doesn't parse, a schema version that is no integer).
    class DecodingError final : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    class ValidationError final : public std::runtime_error
    {
    public:
        enum class Kind { unsupportedSchema, unexpectedDocumentOrder, unexpectedLocales, invalidURL };

        static ValidationError unsupportedSchema(qint64 schemaVersion);
        static ValidationError unexpectedDocumentOrder(QList<ModAboutLegalDocumentID> found);
        static ValidationError unexpectedLocales(ModAboutLegalDocumentID id, std::set<QString> found);
        static ValidationError invalidURL(ModAboutLegalDocumentID id, QString locale);

        Kind kind() const { return m_kind; }
        qint64 schemaVersion() const { return m_schemaVersion; }
        const QList<ModAboutLegalDocumentID> &documentOrder() const { return m_documentOrder; }
        std::optional<ModAboutLegalDocumentID> documentID() const { return m_documentID; }
        const std::set<QString> &locales() const { return m_locales; }
        const QString &locale() const { return m_locale; }

        bool operator==(const ValidationError &other) const;

    private:
        explicit ValidationError(Kind kind);

        Kind m_kind;
        qint64 m_schemaVersion = 0;
        QList<ModAboutLegalDocumentID> m_documentOrder;
        std::optional<ModAboutLegalDocumentID> m_documentID;
        std::set<QString> m_locales;
        QString m_locale;
    };

    // Throws ValidationError.
    ModAboutLegalContent(qint64 schemaVersion, QList<ModAboutLegalDocument> documents);

    // None when the bundle has no such resource; throws DecodingError (also for a file that cannot be read) or
    // ValidationError.
    static std::optional<ModAboutLegalContent> bundled(const ModAboutBundle &bundle, const QString &resourceName);
    // Throws DecodingError or ValidationError.
    static ModAboutLegalContent decode(const QByteArray &json);

    qint64 schemaVersion() const { return m_schemaVersion; }
    const QList<ModAboutLegalDocument> &documents() const { return m_documents; }

    bool operator==(const ModAboutLegalContent &) const = default;

private:
    ModAboutLegalContent() = default;

    qint64 m_schemaVersion = 0;
    QList<ModAboutLegalDocument> m_documents;
};
