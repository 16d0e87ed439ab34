#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// The application's own bundle resources under one root: the Qt resources in the product (":/Berthix"), a
// temporary folder in tests. The root holds "Info.plist", plain resources and one "<language>.lproj" folder per
// localization.
class ModAboutBundle final
{
public:
    explicit ModAboutBundle(QString resourceRoot);

    // The path of resource "<name>.<extension>", in the localization's folder when one is given; none when there is
    // no such file.
    std::optional<QString> resourcePath(const QString &name, const QString &extension,
                                        const std::optional<QString> &localization = std::nullopt) const;
    // A text of the information property list, preferring the localization's "InfoPlist.strings" when one is
    // given. None for a missing or unreadable list and for a value that is not a text.
    std::optional<QString> infoText(const QString &key,
                                    const std::optional<QString> &localization = std::nullopt) const;
    // The text under the key in the localization's "InfoPlist.strings"; none when the file is missing, unreadable or
    // not a dictionary of texts, or lacks the key.
    std::optional<QString> localizedInfoText(const QString &key, const QString &localization) const;

private:
    QString m_resourceRoot;
};
