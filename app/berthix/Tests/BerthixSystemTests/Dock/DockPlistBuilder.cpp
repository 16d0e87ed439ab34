/*
 * Builds Dock domain XML as text. Tiles are assembled from escaped parts, joined into arrays and
 * entries, and wrapped in a plist document. parse() reads the bytes back through
 * DockPlist::parseDictionary, with invalidDockPlist as its error.
 */
#include "DockPlistBuilder.h"

#include <QUrl>

#include <BerthixSystem/Dock/BerthixDockStoreError.h>

namespace DockTesting {

QString escaped(const QString &text)
{
    // Escapes <, >, & and ", so names with those characters do not break the XML.
    return text.toHtmlEscaped();
}

// A null field leaves its key out, while an empty but non-null field writes an empty element, so
// tests can tell a missing key from an empty value. extraTileData is appended raw after the label,
// and tile-type sits outside tile-data.
QString appTile(const AppTile &tile)
{
    QString xml = QStringLiteral("<dict>");
    if (tile.guid)
        xml += QStringLiteral("<key>GUID</key><integer>%1</integer>").arg(*tile.guid);
    xml += QStringLiteral("<key>tile-data</key><dict>");
    if (!tile.bundleID.isNull())
        xml += QStringLiteral("<key>bundle-identifier</key><string>%1</string>").arg(escaped(tile.bundleID));
    if (!tile.url.isNull()) {
        xml += QStringLiteral("<key>file-data</key><dict><key>_CFURLString</key><string>%1</string>"
                              "<key>_CFURLStringType</key><integer>15</integer></dict>")
                   .arg(escaped(tile.url));
    }
    if (!tile.label.isNull())
        xml += QStringLiteral("<key>file-label</key><string>%1</string>").arg(escaped(tile.label));
    xml += tile.extraTileData;
    xml += QStringLiteral("</dict><key>tile-type</key><string>%1</string></dict>").arg(escaped(tile.tileType));
    return xml;
}

QString appTile(const QString &bundleID, const QString &bundlePath, const QString &label,
                std::optional<std::int64_t> guid)
{
    const QString url = QUrl::fromLocalFile(bundlePath + QLatin1Char('/')).toString(QUrl::FullyEncoded);
    return appTile(AppTile{bundleID, url, label, guid});
}

QString separatorTile(const QString &tileType)
{
    // Every separator gets GUID 7 and an empty label; only its type varies.
    return QStringLiteral("<dict><key>GUID</key><integer>7</integer><key>tile-data</key><dict>"
                          "<key>file-label</key><string></string></dict>"
                          "<key>tile-type</key><string>%1</string></dict>")
        .arg(escaped(tileType));
}

QString tileArray(const QString &key, const QStringList &tiles)
{
    // The tiles are joined with nothing between them and inserted unescaped.
    return QStringLiteral("<key>%1</key><array>%2</array>").arg(escaped(key), tiles.join(QString()));
}

QString booleanEntry(const QString &key, bool value)
{
    // The value is written as an empty element, <true/> or <false/>.
    return QStringLiteral("<key>%1</key><%2/>").arg(escaped(key), value ? u"true" : u"false");
}

QByteArray domain(const QStringList &entries)
{
    // The entries go unescaped into the single top-level dict.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                       "<plist version=\"1.0\"><dict>%1</dict></plist>\n")
                            .arg(entries.join(QString()));
    return xml.toUtf8();
}

QByteArray pinnedDomain(const QStringList &tiles, const QStringList &extraEntries)
{
    // persistent-apps comes first, with the extra entries after it.
    return domain(QStringList{tileArray(QStringLiteral("persistent-apps"), tiles)} + extraEntries);
}

BerthixSystem::DockPlist::Dictionary parse(const QByteArray &bytes)
{
    return BerthixSystem::DockPlist::parseDictionary(bytes, BerthixDockStoreError::invalidDockPlist());
}

} // namespace DockTesting
