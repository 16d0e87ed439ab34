/*
 * Implements the ordered dictionary and the variant-backed property-list value. The dictionary
 * keeps entries in a vector in first-set order. From indexedSize entries on, m_index maps each key
 * to its vector position, and each mutation keeps that map in step: set() adds one slot and
 * remove() rebuilds it. Lookups go through position(), which chooses the hash or a linear search
 * by the current size. PropertyList wraps a std::variant whose alternatives follow
 * PropertyListType, and its factories and accessors are thin layers over that variant.
 */
#include "PropertyList.h"

#include <algorithm>

namespace HostPlatform {

PropertyListDictionary::PropertyListDictionary() = default;
PropertyListDictionary::PropertyListDictionary(const PropertyListDictionary &) = default;
PropertyListDictionary::PropertyListDictionary(PropertyListDictionary &&) noexcept = default;
PropertyListDictionary &PropertyListDictionary::operator=(const PropertyListDictionary &) = default;
PropertyListDictionary &PropertyListDictionary::operator=(PropertyListDictionary &&) noexcept = default;
PropertyListDictionary::~PropertyListDictionary() = default;

PropertyListDictionary PropertyListDictionary::fromEntries(Entries entries)
{
    PropertyListDictionary dictionary;
    dictionary.m_entries.reserve(entries.size());
    // With fewer than indexedSize inputs, set() never reaches the threshold, so the dictionary
    // ends with no index and set()'s linear search removes duplicates.
    if (entries.size() < indexedSize) {
        // Most dictionaries are small: a search in order is cheaper than a hash table made for a handful of keys.
        for (PropertyListEntry &entry : entries)
            dictionary.set(entry.key, std::move(entry.value));
        return dictionary;
    }
    QHash<QString, std::size_t> positions;
    positions.reserve(qsizetype(entries.size()));
    for (PropertyListEntry &entry : entries) {
        const auto known = positions.constFind(entry.key);
        if (known != positions.constEnd()) {
            // A repeated key keeps the slot of its first appearance and takes the later value, so
            // for a,b,a the order stays a,b and a holds the second value.
            dictionary.m_entries[*known].value = std::move(entry.value);
        } else {
            positions.insert(entry.key, dictionary.m_entries.size());
            dictionary.m_entries.push_back(std::move(entry));
        }
    }
    // Removing duplicates can shrink the count below the threshold: 20 inputs with 6 repeats give
    // 14 entries. The index is then dropped, because position() searches linearly below
    // indexedSize.
    if (dictionary.m_entries.size() >= indexedSize)
        dictionary.m_index = std::move(positions);
    return dictionary;
}

qsizetype PropertyListDictionary::size() const
{
    return qsizetype(m_entries.size());
}

bool PropertyListDictionary::isEmpty() const
{
    return m_entries.empty();
}

bool PropertyListDictionary::contains(const QString &key) const
{
    return position(key).has_value();
}

std::optional<std::size_t> PropertyListDictionary::position(const QString &key) const
{
    // Which lookup runs depends only on the current size, so the index must list every key
    // whenever the size is at least indexedSize.
    if (m_entries.size() >= indexedSize) {
        const auto found = m_index.constFind(key);
        return found == m_index.constEnd() ? std::nullopt : std::optional(*found);
    }
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&key](const PropertyListEntry &entry) { return entry.key == key; });
    return found == m_entries.end() ? std::nullopt : std::optional(std::size_t(found - m_entries.begin()));
}

// Clearing first leaves the map empty below the threshold. Otherwise every position is rewritten
// from scratch.
void PropertyListDictionary::rebuildIndex()
{
    m_index.clear();
    if (m_entries.size() < indexedSize)
        return;
    m_index.reserve(qsizetype(m_entries.size()));
    for (std::size_t index = 0; index < m_entries.size(); ++index)
        m_index.insert(m_entries[index].key, index);
}

const PropertyList *PropertyListDictionary::value(const QString &key) const
{
    const std::optional<std::size_t> found = position(key);
    return found ? &m_entries[*found].value : nullptr;
}

PropertyList *PropertyListDictionary::value(const QString &key)
{
    // Delegates to the const overload. The const_cast only undoes the const added by std::as_const
    // on this non-const object.
    return const_cast<PropertyList *>(std::as_const(*this).value(key));
}

void PropertyListDictionary::set(const QString &key, PropertyList value)
{
    if (PropertyList *existing = this->value(key)) {
        *existing = std::move(value);
        return;
    }
    m_entries.push_back(PropertyListEntry{key, std::move(value)});
    // The 16th key triggers a full rebuild because the first 15 were never indexed. From the 17th
    // on, only the new key is inserted, at position size - 1.
    if (m_entries.size() > indexedSize)
        m_index.insert(key, m_entries.size() - 1);
    else if (m_entries.size() == indexedSize)
        rebuildIndex();
}

// Each removal rebuilds the whole index in linear time. Going from 16 entries to 15 leaves the
// index empty.
bool PropertyListDictionary::remove(const QString &key)
{
    const std::optional<std::size_t> found = position(key);
    if (!found)
        return false;
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(*found));
    // The entries after it moved up by one.
    rebuildIndex();
    return true;
}

QStringList PropertyListDictionary::keys() const
{
    QStringList keys;
    keys.reserve(size());
    for (const PropertyListEntry &entry : m_entries)
        keys.append(entry.key);
    return keys;
}

const PropertyListDictionary::Entries &PropertyListDictionary::entries() const
{
    return m_entries;
}

bool PropertyListDictionary::operator==(const PropertyListDictionary &other) const
{
    // The size check is what lets the all_of below prove equality from one direction only.
    if (m_entries.size() != other.m_entries.size())
        return false;
    // This elementwise comparison is order-sensitive, so equal dictionaries stored in different
    // orders fall through to the lookup by key.
    if (m_entries == other.m_entries)
        return true;
    // Same size and keys are unique on each side, so every key found with an equal value makes the two equal.
    return std::all_of(m_entries.begin(), m_entries.end(), [&other](const PropertyListEntry &entry) {
        const PropertyList *value = other.value(entry.key);
        return value && *value == entry.value;
    });
}

// The empty dictionary is the variant's first alternative.
PropertyList::PropertyList()
    : m_value(Dictionary())
{
}

PropertyList::PropertyList(Dictionary dictionary)
    : m_value(std::move(dictionary))
{
}

PropertyList::PropertyList(Array array)
    : m_value(std::move(array))
{
}

// The factories build Value with std::in_place_type, so the alternative is named explicitly
// instead of being picked by variant's converting constructor. integer(1) holds std::int64_t, and
// type() reports Integer.
PropertyList::PropertyList(Value value)
    : m_value(std::move(value))
{
}

PropertyList PropertyList::text(QString value)
{
    return PropertyList(Value(std::in_place_type<QString>, std::move(value)));
}

PropertyList PropertyList::integer(std::int64_t value)
{
    return PropertyList(Value(std::in_place_type<std::int64_t>, value));
}

PropertyList PropertyList::real(double value)
{
    return PropertyList(Value(std::in_place_type<double>, value));
}

PropertyList PropertyList::boolean(bool value)
{
    return PropertyList(Value(std::in_place_type<bool>, value));
}

PropertyList PropertyList::data(QByteArray value)
{
    return PropertyList(Value(std::in_place_type<QByteArray>, std::move(value)));
}

PropertyList PropertyList::date(Date value)
{
    return PropertyList(Value(std::in_place_type<Date>, value));
}

// std::int64_t sits at variant index 3, which maps to PropertyListType::Integer, so reordering
// either list breaks type().
PropertyListType PropertyList::type() const
{
    // The variant's alternatives are declared in the order of PropertyListType.
    return static_cast<PropertyListType>(m_value.index());
}

const PropertyList::Dictionary *PropertyList::asDictionary() const
{
    return std::get_if<Dictionary>(&m_value);
}

PropertyList::Dictionary *PropertyList::asDictionary()
{
    return std::get_if<Dictionary>(&m_value);
}

const PropertyList::Array *PropertyList::asArray() const
{
    return std::get_if<Array>(&m_value);
}

PropertyList::Array *PropertyList::asArray()
{
    return std::get_if<Array>(&m_value);
}

namespace {

// Returns a copy of the held value when the variant holds T, else nullopt. Calling asText() on an
// integer gives nullopt.
template<typename T, typename Variant>
std::optional<T> optionalOf(const Variant &value)
{
    if (const T *held = std::get_if<T>(&value))
        return *held;
    return std::nullopt;
}

} // namespace

std::optional<QString> PropertyList::asText() const
{
    return optionalOf<QString>(m_value);
}

std::optional<std::int64_t> PropertyList::asInteger() const
{
    return optionalOf<std::int64_t>(m_value);
}

std::optional<double> PropertyList::asReal() const
{
    return optionalOf<double>(m_value);
}

std::optional<bool> PropertyList::asBoolean() const
{
    return optionalOf<bool>(m_value);
}

std::optional<QByteArray> PropertyList::asData() const
{
    return optionalOf<QByteArray>(m_value);
}

std::optional<PropertyList::Date> PropertyList::asDate() const
{
    return optionalOf<Date>(m_value);
}

// Variant equality compares the alternative index before the values, so integer(1) never equals
// real(1.0). Dictionaries compare through the order-insensitive operator== above.
bool PropertyList::operator==(const PropertyList &other) const
{
    return m_value == other.m_value;
}

} // namespace HostPlatform
