#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include <BaseTime/QZDate.h>
#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DecodingError.h>

// Reading and writing the keyed forms of domain records. The rules every record shares: a missing key and a
// null value read alike; a present value of the wrong kind is an error, never a silent default; an absent
// optional is left out on writing, never written as null.
namespace BerthixDomain {

class KeyedReader
{
public:
    explicit KeyedReader(const QJsonObject &object)
        : m_object(object)
    {
    }

    // Absent when the key is missing or null.
    std::optional<QString> optionalText(QStringView key) const;
    std::optional<qint64> optionalInteger(QStringView key) const;
    std::optional<bool> optionalBool(QStringView key) const;
    std::optional<double> optionalNumber(QStringView key) const;
    std::optional<QZDate> optionalDate(QStringView key) const;
    std::optional<QStringList> optionalTextList(QStringView key) const;
    std::optional<TextMap<QString>> optionalTextMap(QStringView key) const;
    std::optional<QJsonObject> optionalObject(QStringView key) const;
    std::optional<QJsonArray> optionalArray(QStringView key) const;

    // A missing key is keyNotFound, a null value valueNotFound.
    QString requiredText(QStringView key) const;
    qint64 requiredInteger(QStringView key) const;
    QJsonObject requiredObject(QStringView key) const;

    // Runs the decoding of a value nested under `key`, reporting its failures from this container's view.
    template<typename Decode>
    static auto nested(const QString &key, Decode &&decode) -> decltype(decode())
    {
        try {
            return decode();
        } catch (const DecodingError &error) {
            throw error.nestedUnder(key);
        }
    }

    // Decodes every element of a list of keyed containers with `decode`.
    template<typename Element, typename Decode>
    static QList<Element> objectList(QStringView key, const QJsonArray &array, Decode &&decode)
    {
        QList<Element> elements;
        elements.reserve(array.size());
        for (qsizetype index = 0; index < array.size(); ++index) {
            const QString position = QString::number(index);
            elements.append(nested(key.toString(), [&] {
                return nested(position, [&] { return decode(elementObject(array.at(index))); });
            }));
        }
        return elements;
    }

    // The keyed container held by a list element or a map value.
    static QJsonObject elementObject(const QJsonValue &value);

private:
    std::optional<QJsonValue> presentValue(QStringView key) const;
    QJsonValue requiredValue(QStringView key) const;

    QJsonObject m_object;
};

// Writing helpers: each leaves the key out when the value is absent.
void insertIfPresent(QJsonObject &object, QStringView key, const std::optional<QString> &value);
void insertIfPresent(QJsonObject &object, QStringView key, const std::optional<qint64> &value);
void insertIfPresent(QJsonObject &object, QStringView key, const std::optional<double> &value);
void insertIfPresent(QJsonObject &object, QStringView key, const std::optional<QZDate> &value);

// Dates in the keyed forms are seconds since 1970-01-01 UTC, as the project's JSON forms store them.
QJsonValue dateToJson(QZDate date);
QJsonArray textListToJson(const QStringList &texts);
QJsonObject textMapToJson(const TextMap<QString> &map);

} // namespace BerthixDomain
