/*
 * Finds resource files under one root and reads texts of the information property list. The texts
 * come from a localization's "InfoPlist.strings" when that file holds the key, and from the base
 * "Info.plist" otherwise. Every failure to find, read or decode ends as an empty optional rather
 * than an error.
 */
#include "ModAboutBundle.h"

#include "StringsFile.h"

#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/PropertyListError.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// An unopenable file gives none; an empty file gives an empty array.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

ModAboutBundle::ModAboutBundle(QString resourceRoot)
    : m_resourceRoot(std::move(resourceRoot))
{
}

std::optional<QString> ModAboutBundle::resourcePath(const QString &name, const QString &extension,
                                                    const std::optional<QString> &localization) const
{
    QString path = m_resourceRoot;
    // For example, root "/r", name "Info", extension "plist" and localization "de" give
    // "/r/de.lproj/Info.plist".
    if (localization)
        path += u'/' + *localization + QStringLiteral(".lproj");
    path += u'/' + name + u'.' + extension;
    // Directories and missing paths both count as absent.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::optional<QString> ModAboutBundle::infoText(const QString &key, const std::optional<QString> &localization) const
{
    if (localization) {
        // A localized miss falls through to the base list instead of ending the lookup.
        if (std::optional<QString> localized = localizedInfoText(key, *localization))
            return localized;
    }
    const std::optional<QByteArray> bytes = readFile(m_resourceRoot + QStringLiteral("/Info.plist"));
    if (!bytes)
        return std::nullopt;
    // Only property-list errors turn into none; any other exception leaves the method.
    try {
        const HostPlatform::PropertyList list = HostPlatform::PropertyListCodec::decode(*bytes);
        const HostPlatform::PropertyList::Dictionary *dictionary = list.asDictionary();
        const HostPlatform::PropertyList *value = dictionary ? dictionary->value(key) : nullptr;
        return value ? value->asText() : std::nullopt;
    } catch (const HostPlatform::PropertyListError &) {
        return std::nullopt;
    }
}

std::optional<QString> ModAboutBundle::localizedInfoText(const QString &key, const QString &localization) const
{
    const std::optional<QString> path =
        resourcePath(QStringLiteral("InfoPlist"), QStringLiteral("strings"), localization);
    if (!path)
        return std::nullopt;
    const std::optional<QByteArray> bytes = readFile(*path);
    if (!bytes)
        return std::nullopt;
    const std::optional<QHash<QString, QString>> entries = ModAbout::parseStringsFile(*bytes);
    // The contains check is needed because value() returns an empty text for an absent key, which
    // would hide the miss.
    if (!entries || !entries->contains(key))
        return std::nullopt;
    return entries->value(key);
}
