/*
 * Decodes and validates the legal-links JSON into the privacy policy and user agreement, each with
 * one address per legal locale. decode parses the JSON, recording each address's scheme as
 * written, and then runs validate. validate checks the schema, the exact document order, the
 * locale set and that every address is plain https, throwing on the first failure. The public
 * constructor runs the same checks, and bundled reads the JSON from a bundle resource. Malformed
 * JSON throws DecodingError; well-formed but unacceptable content throws ValidationError.
 */
#include "ModAboutLegalContent.h"

#include "ModAboutBundle.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <functional>

namespace {

using ValidationError = ModAboutLegalContent::ValidationError;
using DecodingError = ModAboutLegalContent::DecodingError;

// The scheme of a document's address exactly as its text wrote it (parsing lower-cases schemes).
using SchemeAsWritten = std::function<QString(ModAboutLegalDocumentID, const QString &locale)>;

// Gives each ValidationError its what() message.
const char *describe(ValidationError::Kind kind)
{
    switch (kind) {
    case ValidationError::Kind::unsupportedSchema:
        return "unsupported legal links schema";
    case ValidationError::Kind::unexpectedDocumentOrder:
        return "the legal documents are not the privacy policy and then the user agreement";
    case ValidationError::Kind::unexpectedLocales:
        return "a legal document does not name exactly the legal locales";
    case ValidationError::Kind::invalidURL:
        return "a legal document's address is not a plain https address";
    }
    return "invalid legal links";
}

// A set, so languages that share a legal locale collapse into one entry.
std::set<QString> requiredLocales()
{
    std::set<QString> locales;
    for (QZResolvedAppLanguage language : allResolvedAppLanguages)
        locales.insert(legalLocale(language));
    return locales;
}

bool isPlainHttpsAddress(const QUrl &url, const QString &schemeAsWritten)
{
    // The comparison is on the written text and is case-sensitive, so text starting "HTTPS:"
    // fails. Addresses with no host, with a user name or password, or with a fragment also fail; a
    // query is allowed.
    return schemeAsWritten == u"https" && !url.host().isEmpty() && url.userName().isEmpty() && url.password().isEmpty()
           && !url.hasFragment();
}

void validate(qint64 schemaVersion, const QList<ModAboutLegalDocument> &documents, const SchemeAsWritten &scheme)
{
    // Only schema 1 is accepted.
    if (schemaVersion != 1)
        throw ValidationError::unsupportedSchema(schemaVersion);
    QList<ModAboutLegalDocumentID> order;
    for (const ModAboutLegalDocument &document : documents)
        order.append(document.id);
    // The list must equal allCases exactly, so a missing, repeated or swapped document fails here,
    // before any locale is looked at.
    if (order != ModAboutLegalDocumentIDs::allCases())
        throw ValidationError::unexpectedDocumentOrder(order);
    const std::set<QString> required = requiredLocales();
    for (const ModAboutLegalDocument &document : documents) {
        std::set<QString> found;
        for (const auto &[locale, url] : document.urls)
            found.insert(locale);
        // Both extra and missing locales fail, and because this check comes first, the at() calls
        // below always find their locale.
        if (found != required)
            throw ValidationError::unexpectedLocales(document.id, found);
        for (const QString &locale : required) {
            if (!isPlainHttpsAddress(document.urls.at(locale), scheme(document.id, locale)))
                throw ValidationError::invalidURL(document.id, locale);
        }
    }
}

QJsonValue member(const QJsonObject &object, const char *key, QJsonValue::Type type)
{
    // A missing key reads as an undefined value, whose type never matches, so "missing" and "wrong
    // type" share one error.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.type() != type)
        throw DecodingError(std::string("legal links: \"") + key + "\" is missing or of the wrong type");
    return value;
}

} // namespace

namespace ModAboutLegalDocumentIDs {

const QList<ModAboutLegalDocumentID> &allCases()
{
    // This order is the document order validate requires.
    static const QList<ModAboutLegalDocumentID> cases{ModAboutLegalDocumentID::privacyPolicy,
                                                      ModAboutLegalDocumentID::userAgreement};
    return cases;
}

QString rawValue(ModAboutLegalDocumentID id)
{
    switch (id) {
    case ModAboutLegalDocumentID::privacyPolicy:
        return QStringLiteral("privacyPolicy");
    case ModAboutLegalDocumentID::userAgreement:
        return QStringLiteral("userAgreement");
    }
    return {};
}

std::optional<ModAboutLegalDocumentID> fromRaw(const QString &raw)
{
    // The match is exact and case-sensitive; an unknown text gives none.
    for (ModAboutLegalDocumentID id : allCases()) {
        if (rawValue(id) == raw)
            return id;
    }
    return std::nullopt;
}

} // namespace ModAboutLegalDocumentIDs

QString legalLocale(QZResolvedAppLanguage language)
{
    // Both Chinese languages share "zh-CN"; every other language uses "en-US".
    switch (language) {
    case QZResolvedAppLanguage::simplifiedChinese:
    case QZResolvedAppLanguage::traditionalChinese:
        return QStringLiteral("zh-CN");
    default:
        return QStringLiteral("en-US");
    }
}

std::optional<QUrl> ModAboutLegalDocument::url(QZResolvedAppLanguage language) const
{
    // After validation every legal locale is present, so a validated document has an address for
    // every language.
    const auto found = urls.find(legalLocale(language));
    if (found == urls.end())
        return std::nullopt;
    return found->second;
}

// The factories below set only the fields of their own kind and leave the rest at their defaults;
// operator== compares all of them.
ValidationError::ValidationError(Kind kind)
    : std::runtime_error(describe(kind))
    , m_kind(kind)
{
}

ValidationError ValidationError::unsupportedSchema(qint64 schemaVersion)
{
    ValidationError error(Kind::unsupportedSchema);
    error.m_schemaVersion = schemaVersion;
    return error;
}

ValidationError ValidationError::unexpectedDocumentOrder(QList<ModAboutLegalDocumentID> found)
{
    ValidationError error(Kind::unexpectedDocumentOrder);
    error.m_documentOrder = std::move(found);
    return error;
}

ValidationError ValidationError::unexpectedLocales(ModAboutLegalDocumentID id, std::set<QString> found)
{
    ValidationError error(Kind::unexpectedLocales);
    error.m_documentID = id;
    error.m_locales = std::move(found);
    return error;
}

ValidationError ValidationError::invalidURL(ModAboutLegalDocumentID id, QString locale)
{
    ValidationError error(Kind::invalidURL);
    error.m_documentID = id;
    error.m_locale = std::move(locale);
    return error;
}

bool ValidationError::operator==(const ValidationError &other) const
{
    return m_kind == other.m_kind && m_schemaVersion == other.m_schemaVersion
           && m_documentOrder == other.m_documentOrder && m_documentID == other.m_documentID
           && m_locales == other.m_locales && m_locale == other.m_locale;
}

ModAboutLegalContent::ModAboutLegalContent(qint64 schemaVersion, QList<ModAboutLegalDocument> documents)
    : m_schemaVersion(schemaVersion)
    , m_documents(std::move(documents))
{
    // Here the scheme comes from the stored address itself, in the lower-cased form QUrl keeps. A
    // failed check throws out of the constructor, so no unvalidated content is ever built.
    validate(m_schemaVersion, m_documents, [this](ModAboutLegalDocumentID id, const QString &locale) {
        for (const ModAboutLegalDocument &document : m_documents) {
            if (document.id == id)
                return document.urls.at(locale).scheme();
        }
        return QString();
    });
}

ModAboutLegalContent ModAboutLegalContent::decode(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw DecodingError("legal links: not a JSON object");
    const QJsonObject root = document.object();
    // JSON numbers are doubles, so 1.0 is accepted as schema 1 while 1.5 fails the truncation
    // check. Magnitudes above 2^53 are refused, and within that bound the later qint64 conversion
    // is exact.
    const double schema = member(root, "schemaVersion", QJsonValue::Double).toDouble();
    if (std::trunc(schema) != schema || std::abs(schema) > 9007199254740992.0)
        throw DecodingError("legal links: \"schemaVersion\" is not an integer");

    QList<ModAboutLegalDocument> documents;
    // Keyed by document and locale; the text before the first ':' is stored, so text starting
    // "HTTPS:" records "HTTPS" for validate to refuse.
    std::map<std::pair<ModAboutLegalDocumentID, QString>, QString> schemes;
    for (const QJsonValue &entry : member(root, "documents", QJsonValue::Array).toArray()) {
        if (!entry.isObject())
            throw DecodingError("legal links: a document is not an object");
        const QJsonObject object = entry.toObject();
        const std::optional<ModAboutLegalDocumentID> id =
            ModAboutLegalDocumentIDs::fromRaw(member(object, "id", QJsonValue::String).toString());
        if (!id)
            throw DecodingError("legal links: a document id names no legal document");
        ModAboutLegalDocument decoded{*id, {}};
        const QJsonObject urls = member(object, "urls", QJsonValue::Object).toObject();
        for (auto url = urls.begin(); url != urls.end(); ++url) {
            if (!url.value().isString())
                throw DecodingError("legal links: an address is not a text");
            const QString text = url.value().toString();
            // Strict parsing rejects addresses that tolerant parsing would repair.
            const QUrl parsed(text, QUrl::StrictMode);
            if (text.isEmpty() || !parsed.isValid())
                throw DecodingError("legal links: an address does not parse");
            decoded.urls.emplace(url.key(), parsed);
            schemes[{*id, url.key()}] = text.section(u':', 0, 0);
        }
        documents.append(std::move(decoded));
    }
    // The order and locale checks run before any scheme lookup, so at() always finds the pair.
    validate(qint64(schema), documents, [&schemes](ModAboutLegalDocumentID id, const QString &locale) {
        return schemes.at({id, locale});
    });
    // Built directly because validate has already run with the written schemes; the public
    // constructor would check again using the lower-cased ones.
    ModAboutLegalContent content;
    content.m_schemaVersion = qint64(schema);
    content.m_documents = std::move(documents);
    return content;
}

std::optional<ModAboutLegalContent> ModAboutLegalContent::bundled(const ModAboutBundle &bundle,
                                                                  const QString &resourceName)
{
    // A missing resource gives none, while a resource that exists but cannot be opened or decoded
    // throws.
    const std::optional<QString> path = bundle.resourcePath(resourceName, QStringLiteral("json"));
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        throw DecodingError("legal links: the resource cannot be read");
    return decode(file.readAll());
}
