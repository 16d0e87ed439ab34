/*
 * Builds and manages small launcher bundles in the "alias_apps" folder, each standing in for one
 * original application by its bundle identifier. Every lookup lists the folder's ".app" entries,
 * reads each entry's Info.plist and keeps only those marked as aliases that name the wanted
 * original. Creation removes the original's earlier aliases, builds the new bundle in a hidden
 * ".partial" folder and renames it into place. The icon is added afterwards by setAliasIcon.
 * Usability then means the current format version, an icon file and, when an expected icon loads,
 * a matching picture.
 */
#include "BerthixAliasAppManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixDomain/ApplicationPathClassifier.h>
#include <BerthixSystem/Config/BerthixSystemFileManager.h>
#include <BerthixSystem/Icons/BerthixIconImageAnalyzer.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconWorkspace.h>
#include <HostPaths/HostPaths.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/OwnFileModes.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/SetAsidePath.h>
#include <HostPlatform/SuppliedFile.h>

using BerthixSystem::FileManager;
namespace IconImages = BerthixSystem::IconImages;
namespace IconWorkspace = BerthixSystem::IconWorkspace;
using HostPlatform::PropertyList;

namespace {

// Relative to a bundle's root; each is appended directly to a bundle path, so the leading "/"
// supplies the separator.
const QString infoPlistPath = QStringLiteral("/Contents/Info.plist");
const QString launcherPath = QStringLiteral("/Contents/MacOS/launcher");
const QString iconFilePath = QStringLiteral("/Contents/Resources/BerthixAliasIcon.icns");
// These three keys tell an alias bundle apart from any other ".app" in the folder; namesOriginal
// and isUsableAlias read back what aliasInfo writes under them.
const QString aliasMarkerKey = QStringLiteral("BerthixAlias");
const QString originalBundleIDKey = QStringLiteral("BerthixOriginalBundleID");
const QString formatVersionKey = QStringLiteral("BerthixAliasFormatVersion");

// Thrown only by steps inside createAliasApp and caught there; its kind becomes the "failure"
// field of the recorded diagnostic.
class AliasCreationFailure
{
public:
    explicit AliasCreationFailure(QString kind)
        : m_kind(std::move(kind))
    {
    }
    const QString &kind() const { return m_kind; }

private:
    QString m_kind;
};

// Removes the entry itself: a link is removed, never followed, and nothing inside a bundle is followed either.
bool removeEntry(const QString &path)
{
    try {
        // Any filesystem_error becomes false, so callers can count failures (removeAllAliasApps)
        // or ignore them (removeAliasApp).
        FileManager::standard().removeItem(path);
        return true;
    } catch (const std::filesystem::filesystem_error &) {
        return false;
    }
}

// A missing, unreadable or non-dictionary property list reads as none.
std::optional<PropertyList::Dictionary> readInfo(const QString &bundlePath)
{
    try {
        // The read is capped by the property-list size limit; a failure to read or to decode lands
        // in the empty catches below and gives absent.
        const PropertyList info = HostPlatform::PropertyListCodec::decode(
            HostPlatform::SuppliedFile::read(bundlePath + infoPlistPath, HostPlatform::SuppliedFileLimits::propertyList)
                .bytes);
        if (const PropertyList::Dictionary *dictionary = info.asDictionary())
            return *dictionary;
    } catch (const HostPlatform::SuppliedFileError &) {
    } catch (const HostPlatform::PropertyListError &) {
    }
    return std::nullopt;
}

std::optional<QString> textValue(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    // Absent when the key is missing; otherwise whatever asText gives for the stored value.
    return value ? value->asText() : std::nullopt;
}

bool isMarkedAlias(const PropertyList::Dictionary &info)
{
    const PropertyList *marker = info.value(aliasMarkerKey);
    // Compared with true, so a missing marker, a false one or one asBoolean cannot read all fail.
    return marker && marker->asBoolean() == true;
}

bool namesOriginal(const PropertyList::Dictionary &info, const QString &originalBundleID)
{
    // The marker is required as well as the identifier, so a foreign bundle that only happens to
    // carry the key is never treated, or removed, as an alias.
    return isMarkedAlias(info) && textValue(info, originalBundleIDKey) == originalBundleID;
}

// Only the two version strings and the minimum system version come from the original's dictionary;
// everything else is fixed or derived from the arguments.
PropertyList::Dictionary aliasInfo(const QString &originalBundleID, const QString &displayName,
                                   const PropertyList::Dictionary &original)
{
    const auto text = [](const QString &value) { return PropertyList::text(value); };
    PropertyList::Dictionary info;
    info.set(QStringLiteral("CFBundleIdentifier"), text(BerthixAliasAppManager::aliasBundleID(originalBundleID)));
    info.set(QStringLiteral("CFBundleExecutable"), text(QStringLiteral("launcher")));
    info.set(QStringLiteral("CFBundleName"), text(displayName));
    info.set(QStringLiteral("CFBundleDisplayName"), text(displayName));
    info.set(QStringLiteral("CFBundleIconFile"), text(QStringLiteral("BerthixAliasIcon")));
    info.set(QStringLiteral("CFBundlePackageType"), text(QStringLiteral("APPL")));
    // An original without, say, CFBundleShortVersionString, or with no readable Info.plist at all,
    // gets "1.0".
    for (const QString &key : {QStringLiteral("CFBundleVersion"), QStringLiteral("CFBundleShortVersionString")})
        info.set(key, text(textValue(original, key).value_or(QStringLiteral("1.0"))));
    info.set(QStringLiteral("CFBundleInfoDictionaryVersion"), text(QStringLiteral("6.0")));
    // Marks the alias as an agent application and ranks it as no document handler.
    info.set(QStringLiteral("LSUIElement"), PropertyList::boolean(true));
    info.set(QStringLiteral("LSHandlerRank"), text(QStringLiteral("none")));
    info.set(aliasMarkerKey, PropertyList::boolean(true));
    info.set(originalBundleIDKey, text(originalBundleID));
    // isUsableAlias rejects any bundle whose stored version is below currentFormatVersion.
    info.set(formatVersionKey, PropertyList::integer(BerthixAliasAppManager::currentFormatVersion));
    // Copied only when the original has a text value; otherwise the key is left out.
    if (const std::optional<QString> minimum = textValue(original, QStringLiteral("LSMinimumSystemVersion")))
        info.set(QStringLiteral("LSMinimumSystemVersion"), text(*minimum));
    return info;
}

// One argument for the shell: single quotes, each quote inside written as '\''.
QString shellQuoted(const QString &argument)
{
    QString quoted = argument;
    // Example: it's becomes it'\''s, which is then wrapped as 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The identifier reaches the shell quoted, and has been checked against the bundle-identifier character set
// before; `open` is called by its absolute path, so nothing on PATH can stand in for it.
QByteArray launcherScript(const QString &originalBundleID)
{
    // The script is two lines: the bash shebang, then the quoted open tool with "-b" and the
    // quoted identifier.
    const QString script = QStringLiteral("#!/bin/bash\n") + shellQuoted(HostPaths::processDefault().openTool())
                           + QStringLiteral(" -b ") + shellQuoted(originalBundleID) + QLatin1Char('\n');
    return script.toUtf8();
}

void touch(const QString &path)
{
    std::error_code ignored;
    // The error_code overload keeps a failure to update the modification time from throwing; the
    // result is discarded.
    std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()),
                                     std::filesystem::file_time_type::clock::now(), ignored);
}

void recordCreationFailure(const QString &kind)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::failure;
    event.category = QStringLiteral("berthix.icon");
    event.name = QStringLiteral("alias_creation.failed");
    event.fields.insert(QStringLiteral("failure"), QZDiagnosticFieldValue::text(kind));
    QZDiagnosticRuntime::recorder().record(event);
}

// A file of the bundle, written without following any link inside it.
void writeFile(const QString &bundle, const QString &pathInBundle, const QByteArray &bytes)
{
    try {
        // The AtomicFileError becomes a creation failure, so createAliasApp's handler clears the
        // staging folder.
        HostPlatform::writeFileInsideFolder(bundle, pathInBundle, bytes);
    } catch (const HostPlatform::AtomicFileError &) {
        throw AliasCreationFailure(QStringLiteral("file_write_failed"));
    }
}

} // namespace

BerthixAliasAppManager::BerthixAliasAppManager(const QString &configDirectory)
    : m_aliasDirectory(QDir(configDirectory).filePath(QStringLiteral("alias_apps")))
{
    // Neither this call nor the marker file below reports failure.
    HostPlatform::makeOwnFolder(m_aliasDirectory);
    const QString marker = m_aliasDirectory + QStringLiteral("/.metadata_never_index");
    // Created only when nothing is at that path; a failed open is not checked.
    if (!HostPlatform::isPathTaken(marker)) {
        QFile file(marker);
        file.open(QIODevice::WriteOnly);
    }
}

bool BerthixAliasAppManager::isSystemApp(const QString &path)
{
    return BerthixApplicationPathClassifier::isSystemApplication(path);
}

std::optional<QString> BerthixAliasAppManager::aliasPath(const QString &originalBundleID) const
{
    const std::optional<QStringList> entries = bundleEntries();
    if (!entries)
        return std::nullopt;
    // Entries come sorted by name, so the first match is deterministic; an entry without its
    // launcher is skipped as incomplete.
    for (const QString &entry : *entries) {
        const std::optional<PropertyList::Dictionary> info = readInfo(entry);
        if (info && namesOriginal(*info, originalBundleID) && QFileInfo::exists(entry + launcherPath))
            return entry;
    }
    return std::nullopt;
}

std::optional<QString> BerthixAliasAppManager::usableAliasPath(const QString &originalBundleID,
                                                               const std::optional<QString> &expectedIconPath) const
{
    const std::optional<QString> path = aliasPath(originalBundleID);
    if (path && isUsableAlias(*path, expectedIconPath))
        return path;
    return std::nullopt;
}

std::optional<QString> BerthixAliasAppManager::createAliasApp(const QString &originalBundleID,
                                                              const QString &originalAppPath,
                                                              const QString &displayName) const
{
    // Checked before anything on disk changes, because the identifier is written into the launcher
    // script.
    if (!isBundleIdentifier(originalBundleID)) {
        recordCreationFailure(QStringLiteral("invalid_bundle_identifier"));
        return std::nullopt;
    }
    QString bundle;
    QString staging;
    try {
        // Every earlier alias of this original goes first; one that cannot be removed stops
        // creation, so a half-replaced set is not extended. Removing first also frees the name: an
        // old "Safari.app" alias of the same original is replaced by a new "Safari.app" rather
        // than "Safari 2.app".
        for (const QString &earlier : aliasesOf(originalBundleID)) {
            if (!removeEntry(earlier))
                throw AliasCreationFailure(QStringLiteral("file_write_failed"));
        }
        bundle = unusedBundlePath(safeFileName(displayName));
        // Made under a name that no listing takes for a bundle and moved into place whole: a run that ends halfway
        // leaves no alias bundle without the original it stands for, only this folder for the next creation to clear.
        staging = m_aliasDirectory + QStringLiteral("/.") + QFileInfo(bundle).fileName() + QStringLiteral(".partial");
        // Clears a leftover from an interrupted run; failure is ignored since usually nothing is
        // there.
        removeEntry(staging);
        if (!QDir().mkpath(staging + QStringLiteral("/Contents/MacOS"))
            || !QDir().mkpath(staging + QStringLiteral("/Contents/Resources")))
            throw AliasCreationFailure(QStringLiteral("file_write_failed"));

        // An unreadable original gives an empty dictionary, so aliasInfo falls back to its
        // defaults.
        const PropertyList::Dictionary original = readInfo(originalAppPath).value_or(PropertyList::Dictionary());
        QByteArray infoBytes;
        try {
            infoBytes = HostPlatform::PropertyListCodec::encode(aliasInfo(originalBundleID, displayName, original),
                                                                HostPlatform::PropertyListFormat::Xml);
        } catch (const HostPlatform::PropertyListError &) {
            throw AliasCreationFailure(QStringLiteral("file_write_failed"));
        }
        writeFile(staging, infoPlistPath, infoBytes);
        writeFile(staging, launcherPath, launcherScript(originalBundleID));
        // rwxr-xr-x: the launcher must be executable for the bundle to start.
        const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // The rename is the last step, so the final bundle path only appears once Info.plist and
        // an executable launcher are inside.
        if (!QFile::setPermissions(staging + launcherPath, executable) || !QDir().rename(staging, bundle))
            throw AliasCreationFailure(QStringLiteral("file_write_failed"));
    } catch (const AliasCreationFailure &failure) {
        // staging is still empty when the failure came from removing an earlier alias, before any
        // folder was made.
        if (!staging.isEmpty())
            removeEntry(staging);
        recordCreationFailure(failure.kind());
        return std::nullopt;
    }
    // A last check that the renamed bundle holds its launcher.
    if (!QFileInfo::exists(bundle + launcherPath))
        return std::nullopt;
    return bundle;
}

bool BerthixAliasAppManager::setAliasIcon(const QString &aliasPath, const QString &iconPath) const
{
    // Any entry at the path counts, not only a directory.
    if (!HostPlatform::isPathTaken(aliasPath))
        return false;
    const std::optional<QImage> image = IconImages::load(iconPath);
    if (!image)
        return false;
    const std::optional<QByteArray> icns = IconImages::icnsRepresentation(*image);
    if (!icns)
        return false;
    try {
        // The .icns file named in CFBundleIconFile, which isUsableAlias requires to exist.
        HostPlatform::writeFileInsideFolder(aliasPath, iconFilePath, *icns);
    } catch (const HostPlatform::AtomicFileError &) {
        return false;
    }
    // Besides the icon file, the bundle also gets a custom icon through the workspace.
    if (!IconWorkspace::setIcon(image, aliasPath))
        return false;
    // Both the icon file and the bundle get a fresh modification time; failures are ignored.
    touch(aliasPath + iconFilePath);
    touch(aliasPath);
    // Verified with iconPath as the expected icon, so a shown picture that does not match yields
    // false even after every write succeeded.
    return isUsableAlias(aliasPath, iconPath);
}

void BerthixAliasAppManager::removeAliasApp(const QString &originalBundleID) const
{
    for (const QString &alias : aliasesOf(originalBundleID))
        removeEntry(alias);
}

BerthixAliasAppRemovalCounts BerthixAliasAppManager::removeAllAliasApps() const
{
    QStringList entries;
    try {
        entries = FileManager::standard().contentsOfDirectory(m_aliasDirectory);
    } catch (const std::filesystem::filesystem_error &) {
        // A directory that cannot be listed counts as one failure and nothing removed.
        return {0, 1};
    }
    BerthixAliasAppRemovalCounts counts;
    for (const QString &entry : std::as_const(entries)) {
        // Only the suffix is checked: links and bundles without the alias marker are removed too,
        // while the marker file and ".partial" folders stay.
        if (QFileInfo(entry).suffix() != QLatin1String("app"))
            continue;
        if (removeEntry(entry))
            ++counts.removed;
        else
            ++counts.failed;
    }
    return counts;
}

QString BerthixAliasAppManager::aliasBundleID(const QString &originalBundleID)
{
    QString sanitized;
    // Walks Unicode scalars, not UTF-16 units, so a character outside the basic plane becomes one
    // "-" rather than two. Example: "com.example_app" gives the fixed prefix followed by
    // "com.example-app".
    for (const char32_t scalar : originalBundleID.toUcs4()) {
        const bool kept = QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar) || scalar == U'.' || scalar == U'-';
        sanitized += kept ? QString::fromUcs4(&scalar, 1) : QStringLiteral("-");
    }
    return QStringLiteral("com.tzv.corvane.berthix.alias.") + sanitized;
}

QString BerthixAliasAppManager::safeFileName(const QString &displayName)
{
    static const QRegularExpression separators(QStringLiteral("[/:]"));
    // Example: "A/B::C" splits into "A", "B", "C" and becomes "A-B-C"; "//" leaves nothing and
    // gives "Berthix Alias".
    const QStringList pieces = displayName.split(separators, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QStringLiteral("Berthix Alias") : pieces.join(QLatin1Char('-'));
}

bool BerthixAliasAppManager::isBundleIdentifier(const QString &bundleID)
{
    if (bundleID.isEmpty())
        return false;
    // Checked per UTF-16 unit, so any non-ASCII character, a space or "_" fails; "com.x y" is
    // rejected at the space.
    for (const QChar character : bundleID) {
        const char16_t unit = character.unicode();
        const bool allowed = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
                             || (unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

std::optional<QStringList> BerthixAliasAppManager::bundleEntries() const
{
    QStringList entries;
    try {
        entries = FileManager::standard().contentsOfDirectory(m_aliasDirectory);
    } catch (const std::filesystem::filesystem_error &) {
        return std::nullopt;
    }
    // Listing order is the file system's; sorted, the same directory always answers the same.
    entries.removeIf([](const QString &entry) {
        const QFileInfo info(entry);
        return info.isSymLink() || info.suffix() != QLatin1String("app");
    });
    entries.sort();
    return entries;
}

QStringList BerthixAliasAppManager::aliasesOf(const QString &originalBundleID) const
{
    QStringList aliases;
    for (const QString &entry : bundleEntries().value_or(QStringList())) {
        const std::optional<PropertyList::Dictionary> info = readInfo(entry);
        if (info && namesOriginal(*info, originalBundleID))
            aliases.append(entry);
    }
    return aliases;
}

bool BerthixAliasAppManager::isUsableAlias(const QString &aliasPath,
                                           const std::optional<QString> &expectedIconPath) const
{
    // Each check below is cheaper than the next; the picture comparison comes last.
    if (!QFileInfo::exists(aliasPath + launcherPath))
        return false;
    const std::optional<PropertyList::Dictionary> info = readInfo(aliasPath);
    if (!info || !isMarkedAlias(*info))
        return false;
    const PropertyList *version = info->value(formatVersionKey);
    // A missing, non-integer or older version reads as below currentFormatVersion; for example a
    // bundle stamped 2 is unusable.
    if (!version || version->asInteger().value_or(0) < currentFormatVersion)
        return false;
    if (textValue(*info, QStringLiteral("CFBundleIconFile")).value_or(QString()).isEmpty())
        return false;
    if (!QFileInfo::exists(aliasPath + iconFilePath))
        return false;
    // Without an expected icon file on disk, the structural checks above decide alone.
    if (!expectedIconPath || !QFileInfo::exists(*expectedIconPath))
        return true;
    const std::optional<QImage> expected = IconImages::load(*expectedIconPath);
    // An expected icon that exists but cannot be loaded is not held against the alias.
    if (!expected)
        return true;
    // Compares the picture the workspace shows for the bundle, not the .icns file inside it.
    return BerthixIconImageAnalyzer::visuallyMatches(IconWorkspace::iconForFile(aliasPath), *expected);
}

QString BerthixAliasAppManager::unusedBundlePath(const QString &baseName) const
{
    const QString base = m_aliasDirectory + QLatin1Char('/') + baseName;
    QString candidate = base + QStringLiteral(".app");
    // Example: with "Safari.app" taken the next candidate is "Safari 2.app", then "Safari 3.app",
    // until a free path is found.
    for (int number = 2; HostPlatform::isPathTaken(candidate); ++number)
        candidate = base + QLatin1Char(' ') + QString::number(number) + QStringLiteral(".app");
    return candidate;
}
