#include "AppBundleFiles.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringEncoder>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

#include <BerthixCatalog/AppCatalogPath.h>
#include <HostPlatform/SuppliedFile.h>

using BaseFingerprint::FileRevision;

namespace BerthixCatalog {

namespace {

// A path below an open folder, built in place with a terminating zero: a scan builds several for every bundle, and
// they are short.
class PathBelow
{
public:
    explicit PathBelow(QByteArrayView start) { append(start); }
    // Built in place, never copied.
    PathBelow(const PathBelow &) = delete;
    PathBelow &operator=(const PathBelow &) = delete;

    PathBelow &operator<<(QByteArrayView part)
    {
        append(part);
        return *this;
    }
    // In the file system's encoding, UTF-8.
    PathBelow &operator<<(QStringView part)
    {
        const qsizetype at = size();
        m_bytes.resize(at + 3 * part.size() + 1);
        char *end = writeUtf8(part, m_bytes.data() + at);
        *end = '\0';
        m_bytes.resize(end - m_bytes.data() + 1);
        return *this;
    }

    const char *terminated() const { return m_bytes.data(); }
    qsizetype size() const { return m_bytes.size() - 1; }
    char &operator[](qsizetype at) { return m_bytes[at]; }

private:
    void append(QByteArrayView part)
    {
        if (!m_bytes.isEmpty())
            m_bytes.removeLast();
        m_bytes.append(part.data(), part.size());
        m_bytes.append('\0');
    }

    QVarLengthArray<char, 512> m_bytes;
};

// What the steps of a relative path hold: only names, a "." or empty step somewhere, or a ".." that climbs.
enum class Steps { names, dotOrEmpty, climbing };

Steps stepsOf(QStringView relative)
{
    Steps steps = Steps::names;
    for (const QStringView step : relative.tokenize(u'/')) {
        if (step == u"..")
            return Steps::climbing;
        if (step.isEmpty() || step == u".")
            steps = Steps::dotOrEmpty;
    }
    return steps;
}

bool hasPathExtension(QStringView name)
{
    const QStringView last = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 && dot < last.size() - 1;
}

enum class LookUp { missing, throughLink, direct };

// Looks the path up part by part without following links, from the folder that ends at or after `knownBytes` (a
// prefix already known to hold no link) on. The last part is looked up first: a missing item costs one look-up.
// `info` holds the last part's attributes when it is direct.
LookUp lookUpWithoutLinks(int folder, PathBelow &path, qsizetype knownBytes, struct stat &info)
{
    if (::fstatat(folder, path.terminated(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return LookUp::missing;
    if (S_ISLNK(info.st_mode))
        return LookUp::throughLink;
    const QByteArrayView whole(path.terminated(), path.size());
    struct stat part
    {
    };
    for (qsizetype slash = whole.indexOf('/', knownBytes); slash >= 0; slash = whole.indexOf('/', slash + 1)) {
        // Each folder on the way is looked up as the path cut at its end.
        path[slash] = '\0';
        const bool read = ::fstatat(folder, path.terminated(), &part, AT_SYMLINK_NOFOLLOW) == 0;
        path[slash] = '/';
        if (!read)
            return LookUp::missing;
        if (S_ISLNK(part.st_mode))
            return LookUp::throughLink;
    }
    return LookUp::direct;
}

} // namespace

char *writeUtf8(QStringView text, char *out)
{
    // Without surrogates the converter gives the same bytes, without a text of its own.
    if (std::none_of(text.begin(), text.end(), [](QChar unit) { return unit.isSurrogate(); }))
        return QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless).appendToBuffer(out, text);
    const QByteArray bytes = text.toUtf8();
    return std::copy(bytes.cbegin(), bytes.cend(), out);
}

std::optional<InfoPlistFile> readInfoPlist(const BundleLocation &bundle, const QString &bundlePath)
{
    PathBelow path(bundle.name);
    path << "/Contents/Info.plist";
    try {
        HostPlatform::SuppliedFile file = HostPlatform::SuppliedFile::readAt(
            bundle.folder, path.terminated(), HostPlatform::SuppliedFileLimits::propertyList);
        return InfoPlistFile{std::move(file.bytes),
                             file.throughLink ? FileRevision::of(bundlePath + QStringLiteral("/Contents/Info.plist"))
                                              : FileRevision::of(file.status),
                             file.linkFree};
    } catch (const HostPlatform::SuppliedFileError &) {
        return std::nullopt;
    }
}

std::optional<FileRevision> attributesOf(const BundleLocation &bundle)
{
    struct stat info
    {
    };
    if (::fstatat(bundle.folder, bundle.name.data(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileRevision::of(info);
}

std::optional<ResolvedItem> resolveIcon(const BundleLocation &bundle, const QString &bundlePath,
                                        const std::optional<QString> &iconName, bool contentsLinkFree)
{
    if (!iconName)
        return std::nullopt;
    const Steps steps = stepsOf(*iconName);
    if (steps == Steps::climbing)
        return std::nullopt;
    const QStringView extension = hasPathExtension(*iconName) ? QStringView() : QStringView(u".icns");
    // While no part below the bundle is a link or a "." step, the path is canonical as it is.
    const auto path = [&]() -> QString {
        return bundlePath + QStringLiteral("/Contents/Resources/") + *iconName + extension;
    };
    const auto resolvedWhole = [&]() -> std::optional<ResolvedItem> {
        const QString whole = path();
        if (!QFileInfo::exists(whole))
            return std::nullopt;
        QString canonical = BerthixAppCatalogPath::canonical(whole);
        std::optional<FileRevision> attributes = FileRevision::of(canonical);
        return ResolvedItem{std::move(canonical), attributes};
    };
    if (steps == Steps::dotOrEmpty)
        return resolvedWhole();

    PathBelow below(bundle.name);
    below << "/Contents/Resources/" << QStringView(*iconName) << extension;
    // The folders from "Contents" on, or from "Resources" on when "Contents" is known to be the bundle's own.
    const qsizetype known = bundle.name.size() + (contentsLinkFree ? QByteArrayView("/Contents/").size() : 1);
    struct stat info
    {
    };
    switch (lookUpWithoutLinks(bundle.folder, below, known, info)) {
    case LookUp::missing:
        return std::nullopt;
    case LookUp::throughLink:
        return resolvedWhole();
    case LookUp::direct:
        break;
    }
    return ResolvedItem{path(), FileRevision::of(info)};
}

} // namespace BerthixCatalog
