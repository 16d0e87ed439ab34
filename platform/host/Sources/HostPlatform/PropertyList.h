#pragma once

#include <BaseTime/QZDate.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace HostPlatform {

class PropertyList;
struct PropertyListEntry;

enum class PropertyListType { Dictionary, Array, Text, Integer, Real, Boolean, Data, Date };

// A dictionary with text keys that keeps the order its keys were first set in, so that a file read and written
// back keeps its layout. Most property-list dictionaries are small and are searched in order; a large one (a tile
// from outside may hold tens of thousands of keys) keeps an index, so that a lookup by key takes constant time.
class PropertyListDictionary
{
public:
    using Entries = std::vector<PropertyListEntry>;

    PropertyListDictionary();
    PropertyListDictionary(const PropertyListDictionary &);
    PropertyListDictionary(PropertyListDictionary &&) noexcept;
    PropertyListDictionary &operator=(const PropertyListDictionary &);
    PropertyListDictionary &operator=(PropertyListDictionary &&) noexcept;
    ~PropertyListDictionary();

    // From entries in order; a repeated key keeps its first place and takes its last value.
    static PropertyListDictionary fromEntries(Entries entries);

    qsizetype size() const;
    bool isEmpty() const;
    bool contains(const QString &key) const;
    // The value under the key, or null when there is none.
    const PropertyList *value(const QString &key) const;
    PropertyList *value(const QString &key);
    // Replaces the value in place when the key exists, else appends the key at the end.
    void set(const QString &key, PropertyList value);
    // Returns whether the key was there.
    bool remove(const QString &key);
    QStringList keys() const;
    const Entries &entries() const;

    // Same keys with equal values; the order of the keys does not count.
    bool operator==(const PropertyListDictionary &other) const;

private:
    // Where a key lives; kept only from this many entries on.
    static constexpr std::size_t indexedSize = 16;

    std::optional<std::size_t> position(const QString &key) const;
    void rebuildIndex();

    Entries m_entries;
    QHash<QString, std::size_t> m_index;
};

// One property-list value. Equality is structural: the same type and an equal value (reals by ==, dates to the
// microsecond, arrays in order, dictionaries as described above). An integer never equals a real or a Boolean;
// comparisons across number types belong to the code that reads a particular file.
class PropertyList
{
public:
    using Dictionary = PropertyListDictionary;
    using Array = std::vector<PropertyList>;
    using Date = QZDate;

    // An empty dictionary.
    PropertyList();
    PropertyList(Dictionary dictionary);
    PropertyList(Array array);

    static PropertyList text(QString value);
    static PropertyList integer(std::int64_t value);
    static PropertyList real(double value);
    static PropertyList boolean(bool value);
    static PropertyList data(QByteArray value);
    static PropertyList date(Date value);

    PropertyListType type() const;

    // Each accessor answers only for its own type: null or no value otherwise.
    const Dictionary *asDictionary() const;
    Dictionary *asDictionary();
    const Array *asArray() const;
    Array *asArray();
    std::optional<QString> asText() const;
    std::optional<std::int64_t> asInteger() const;
    std::optional<double> asReal() const;
    std::optional<bool> asBoolean() const;
    std::optional<QByteArray> asData() const;
    std::optional<Date> asDate() const;

    bool operator==(const PropertyList &other) const;

private:
    using Value = std::variant<Dictionary, Array, QString, std::int64_t, double, bool, QByteArray, Date>;
    explicit PropertyList(Value value);

    Value m_value;
};

struct PropertyListEntry
{
    QString key;
    PropertyList value;

    bool operator==(const PropertyListEntry &) const = default;
};

} // namespace HostPlatform
