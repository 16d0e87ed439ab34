/*
 * Reads property-list values tolerantly, compares them by the Dock's rules and renders them in a
 * canonical text. The accessors take pointers that may be null and return nullopt or nullptr for
 * an absent or wrongly typed value, so lookups chain without checks. numericValue folds integers,
 * reals and Booleans into one double. Both equal and canonicalDescription build on this numeric
 * view, so 1, 1.0 and true compare equal and render alike.
 */
#include "DockPlist.h"

#include <HostPlatform/PropertyListCodec.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace BerthixSystem::DockPlist {

namespace {

using HostPlatform::PropertyListType;

// Booleans are numbers in the Dock's preferences, as they are for the system that writes them.
std::optional<double> numericValue(const Value &value)
{
    // The checks run in the order integer, real, Boolean; a value of any other type is not a
    // number.
    if (const std::optional<std::int64_t> integer = value.asInteger())
        return static_cast<double>(*integer);
    if (const std::optional<double> real = value.asReal())
        return *real;
    if (const std::optional<bool> boolean = value.asBoolean())
        return *boolean ? 1.0 : 0.0;
    return std::nullopt;
}

QString quoted(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    result.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}

} // namespace

Dictionary parseDictionary(const QByteArray &bytes, const BerthixDockStoreError &notDictionary)
{
    // An error from the decoder propagates unchanged; only a decoded top level that is not a
    // dictionary throws notDictionary.
    Value value = HostPlatform::PropertyListCodec::decode(bytes);
    Dictionary *top = value.asDictionary();
    if (!top)
        throw notDictionary;
    return std::move(*top);
}

const Value *entry(const Dictionary &dictionary, const QString &key)
{
    return dictionary.value(key);
}

std::optional<QString> text(const Value *value)
{
    return value ? value->asText() : std::nullopt;
}

const Dictionary *dictionary(const Value *value)
{
    return value ? value->asDictionary() : nullptr;
}

std::optional<QList<Dictionary>> dictionaryArray(const Value *value)
{
    const Array *array = value ? value->asArray() : nullptr;
    if (!array)
        return std::nullopt;
    QList<Dictionary> dictionaries;
    dictionaries.reserve(qsizetype(array->size()));
    for (const Value &element : *array) {
        const Dictionary *elementDictionary = element.asDictionary();
        // A single non-dictionary element makes the whole array absent rather than being skipped.
        // An empty array gives an empty list.
        if (!elementDictionary)
            return std::nullopt;
        dictionaries.append(*elementDictionary);
    }
    return dictionaries;
}

std::optional<double> number(const Value *value)
{
    return value ? numericValue(*value) : std::nullopt;
}

std::optional<std::int64_t> integer(const Value *value)
{
    if (!value)
        return std::nullopt;
    // Integers return directly, with no trip through a double that would round values beyond 2^53.
    if (const std::optional<std::int64_t> integral = value->asInteger())
        return integral;
    const std::optional<double> numeric = numericValue(*value);
    // A real outside the 64-bit range has no integer reading.
    if (!numeric || !std::isfinite(*numeric) || std::abs(*numeric) >= 9.2e18)
        return std::nullopt;
    // Truncation goes toward zero: 3.9 gives 3, -3.9 gives -3, and true gives 1. The 9.2e18 bound
    // stays below 2^63, so the cast cannot overflow.
    return static_cast<std::int64_t>(std::trunc(*numeric));
}

Array arrayOf(const QList<Dictionary> &dictionaries)
{
    Array array;
    array.reserve(std::size_t(dictionaries.size()));
    for (const Dictionary &element : dictionaries)
        array.emplace_back(element);
    return array;
}

bool equal(const Value &lhs, const Value &rhs)
{
    const std::optional<double> lhsNumber = numericValue(lhs);
    const std::optional<double> rhsNumber = numericValue(rhs);
    // If either side is numeric, both must be: the text "1" never equals the number 1.
    if (lhsNumber || rhsNumber) {
        if (!lhsNumber || !rhsNumber)
            return false;
        // Integers beyond a double's precision still compare exactly among themselves.
        if (lhs.asInteger() && rhs.asInteger())
            return *lhs.asInteger() == *rhs.asInteger();
        // Mixed kinds compare as doubles, so integer 1, real 1.0 and true are equal. A NaN never
        // equals anything, itself included.
        return *lhsNumber == *rhsNumber;
    }
    if (lhs.type() != rhs.type())
        return false;
    if (const Dictionary *lhsDictionary = lhs.asDictionary())
        return equal(*lhsDictionary, *rhs.asDictionary());
    if (const Array *lhsArray = lhs.asArray()) {
        const Array &rhsArray = *rhs.asArray();
        // The four-iterator form of std::equal also requires equal lengths.
        return std::equal(lhsArray->cbegin(), lhsArray->cend(), rhsArray.cbegin(), rhsArray.cend(),
                          [](const Value &a, const Value &b) { return equal(a, b); });
    }
    // Texts, data and dates fall through to the value type's own operator==.
    return lhs == rhs;
}

bool equal(const Dictionary &lhs, const Dictionary &rhs)
{
    // With equal sizes, finding each left-hand key on the right with an equal value makes the key
    // sets match when keys are unique.
    if (lhs.size() != rhs.size())
        return false;
    for (const HostPlatform::PropertyListEntry &element : lhs.entries()) {
        const Value *other = rhs.value(element.key);
        if (!other || !equal(element.value, *other))
            return false;
    }
    return true;
}

QByteArray encodeXml(const Dictionary &dictionary)
{
    return HostPlatform::PropertyListCodec::encode(Value(dictionary), HostPlatform::PropertyListFormat::Xml);
}

QString canonicalDescription(const Value &value)
{
    switch (value.type()) {
    case PropertyListType::Dictionary: {
        // Pointers into the entries are sorted, so the dictionary itself is neither copied nor
        // reordered.
        std::vector<const HostPlatform::PropertyListEntry *> entries;
        entries.reserve(value.asDictionary()->entries().size());
        for (const HostPlatform::PropertyListEntry &element : value.asDictionary()->entries())
            entries.push_back(&element);
        // UTF-16 code-unit order: the same in every run and locale.
        std::sort(entries.begin(), entries.end(), [](const auto *lhs, const auto *rhs) { return lhs->key < rhs->key; });
        QString result = QStringLiteral("{");
        for (const HostPlatform::PropertyListEntry *element : entries)
            result += quoted(element->key) + QLatin1Char('=') + canonicalDescription(element->value) + QLatin1Char(';');
        return result + QLatin1Char('}');
    }
    case PropertyListType::Array: {
        QStringList elements;
        for (const Value &element : *value.asArray())
            elements.append(canonicalDescription(element));
        // Elements keep their order and are joined with commas: ("x", 2) renders as ("x",2).
        return QLatin1Char('(') + elements.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    case PropertyListType::Text:
        return quoted(*value.asText());
    // Numbers render by value, as they compare: 1, 1.0 and true are one number.
    case PropertyListType::Integer:
        return QString::number(*value.asInteger());
    case PropertyListType::Real: {
        const double real = *value.asReal();
        // Below 9.0e15, under 2^53, an integral real is exact and its cast to int64 is exact too,
        // so 3.0 renders "3" like the integer 3; 2.5 takes the 'g' form, "2.5".
        if (std::isfinite(real) && std::trunc(real) == real && std::abs(real) < 9.0e15)
            return QString::number(static_cast<std::int64_t>(real));
        // Seventeen significant digits give back the same double; 'g' never depends on the locale.
        return QString::number(real, 'g', 17);
    }
    case PropertyListType::Boolean:
        return *value.asBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    case PropertyListType::Data:
        // Data renders as lowercase hex in angle brackets: the bytes 0x0A 0xFF give <0aff>.
        return QLatin1Char('<') + QString::fromLatin1(value.asData()->toHex()) + QLatin1Char('>');
    case PropertyListType::Date: {
        // Whole seconds since 1970: the XML form keeps no more, so a stored state read back renders the same.
        const auto micros = value.asDate()->time_since_epoch().count();
        // The count is treated as microseconds and rounded toward negative infinity: 1,500,000
        // gives 1, and -1,500,000 gives -2.
        const std::int64_t seconds = micros >= 0 ? micros / 1000000 : -((-micros + 999999) / 1000000);
        return QStringLiteral("date:") + QString::number(seconds);
    }
    }
    // Reached only for a type the switch does not name; it yields empty text.
    return {};
}

} // namespace BerthixSystem::DockPlist
