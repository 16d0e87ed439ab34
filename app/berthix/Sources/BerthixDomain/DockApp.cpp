/*
 * Holds one application record and converts it to and from its keyed JSON form. Equality and the
 * hash agree: text fields go through `textEquals` and `textHash`, and each optional contributes
 * its presence before its value.
 */
#include "DockApp.h"

#include <QtCore/QHashFunctions>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/KeyedForm.h>

using namespace BerthixDomain;

BerthixDockApp::BerthixDockApp(QString bundleID, QString path, QString name, std::optional<QString> iconPath,
                               std::optional<QZDate> lastUsed, qint64 useCount, std::optional<double> colorHue)
    : m_bundleID(std::move(bundleID))
    , m_path(std::move(path))
    , m_name(std::move(name))
    , m_iconPath(std::move(iconPath))
    , m_lastUsed(lastUsed)
    , m_useCount(useCount)
    , m_colorHue(colorHue)
{
}

QJsonObject BerthixDockApp::toJson() const
{
    QJsonObject object;
    object.insert(u"bundleID", m_bundleID);
    object.insert(u"path", m_path);
    object.insert(u"name", m_name);
    object.insert(u"useCount", m_useCount);
    // Absent optionals leave their keys out, and decoding reads a missing key as absent.
    insertIfPresent(object, u"iconPath", m_iconPath);
    insertIfPresent(object, u"lastUsed", m_lastUsed);
    insertIfPresent(object, u"colorHue", m_colorHue);
    return object;
}

BerthixDockApp BerthixDockApp::fromJson(const QJsonObject &object)
{
    const KeyedReader reader(object);
    QString bundleID = reader.requiredText(u"bundleID");
    QString path = reader.requiredText(u"path");
    QString name = reader.requiredText(u"name");
    std::optional<QString> iconPath = reader.optionalText(u"iconPath");
    const std::optional<QZDate> lastUsed = reader.optionalDate(u"lastUsed");
    // Required like the three texts, so a missing count fails the decoding instead of defaulting
    // to zero.
    const qint64 useCount = reader.requiredInteger(u"useCount");
    const std::optional<double> colorHue = reader.optionalNumber(u"colorHue");
    return BerthixDockApp(std::move(bundleID), std::move(path), std::move(name), std::move(iconPath), lastUsed,
                          useCount, colorHue);
}

bool BerthixDockApp::operator==(const BerthixDockApp &other) const
{
    // Text fields use `textEquals`, which the hash below pairs with `textHash`, so records that
    // compare equal hash alike.
    return textEquals(m_bundleID, other.m_bundleID) && textEquals(m_path, other.m_path)
           && textEquals(m_name, other.m_name) && textEquals(m_iconPath, other.m_iconPath)
           && m_lastUsed == other.m_lastUsed && m_useCount == other.m_useCount && m_colorHue == other.m_colorHue;
}

namespace {

// An optional contributes a presence marker and then, when present, its value.
template<typename Value, typename Hash>
size_t combineOptional(size_t seed, const std::optional<Value> &value, Hash &&hash)
{
    // The marker keeps an absent value apart from a present one whose hash would leave the seed
    // unchanged.
    seed = qHash(value.has_value() ? 1 : 0, seed);
    return value ? hash(*value, seed) : seed;
}

} // namespace

size_t qHash(const BerthixDockApp &app, size_t seed)
{
    // Each field feeds the seed in turn, in the order that equality checks them.
    seed = textHash(app.bundleID(), seed);
    seed = textHash(app.path(), seed);
    seed = textHash(app.name(), seed);
    seed = combineOptional(seed, app.iconPath(), [](const QString &text, size_t s) { return textHash(text, s); });
    // Dates hash by their tick count since the epoch.
    seed = combineOptional(seed, app.lastUsed(),
                           [](QZDate date, size_t s) { return qHash(date.time_since_epoch().count(), s); });
    seed = qHash(app.useCount(), seed);
    // 0.0 and -0.0 compare equal, so they must hash alike.
    seed = combineOptional(seed, app.colorHue(), [](double hue, size_t s) { return qHash(hue == 0.0 ? 0.0 : hue, s); });
    return seed;
}
