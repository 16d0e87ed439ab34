#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

#include <HostPlatform/PropertyList.h>

#include <BerthixSystem/Dock/BerthixDockStoreError.h>

// How the Dock store looks into property-list values. Everything below the top level of a Dock domain is read
// tolerantly: a value of an unexpected form reads as absent, never as an error.
namespace BerthixSystem::DockPlist {

using Value = HostPlatform::PropertyList;
using Dictionary = HostPlatform::PropertyListDictionary;
using Array = HostPlatform::PropertyList::Array;

// Parses bytes as a property list whose top level must be a dictionary. The parser's own error passes through;
// another top level throws `notDictionary`.
Dictionary parseDictionary(const QByteArray &bytes, const BerthixDockStoreError &notDictionary);

const Value *entry(const Dictionary &dictionary, const QString &key);
std::optional<QString> text(const Value *value);
const Dictionary *dictionary(const Value *value);
// The elements of an array whose every element is a dictionary; absent for anything else.
std::optional<QList<Dictionary>> dictionaryArray(const Value *value);
// Any number, Booleans included, as a double.
std::optional<double> number(const Value *value);
// A number read as a signed 64-bit integer, a fraction dropped.
std::optional<std::int64_t> integer(const Value *value);
Array arrayOf(const QList<Dictionary> &dictionaries);

// Equality as the Dock's preferences mean it: numbers and Booleans by numeric value, texts by content, dates by
// instant, data by content, arrays in order, dictionaries by the same keys with equal values.
bool equal(const Value &lhs, const Value &rhs);
bool equal(const Dictionary &lhs, const Dictionary &rhs);

QByteArray encodeXml(const Dictionary &dictionary);
// A rendering that is equal for equal values, with keys in a fixed order and numbers and dates in a fixed
// format, so that it survives any round trip through a file and is the same in every run.
QString canonicalDescription(const Value &value);

} // namespace BerthixSystem::DockPlist
