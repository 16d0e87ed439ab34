#pragma once

#include <HostPaths/HostPaths.h>
#include <HostPlatform/PreferenceDomainError.h>
#include <HostPlatform/PropertyList.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace HostPlatform {

// One preference domain of the host root's user ("com.apple.dock", the application's own defaults): a binary
// property list at ~/Library/Preferences/<domain>.plist. Reads see a whole file; every change is a read-modify-write
// under a file lock beside the domain (so separate processes, such as the stand-in tools, serialise too) followed by
// an atomic replace. Blocking: callers run it on a work lane. Errors are PreferenceDomainError.
class PreferenceDomain
{
public:
    // What becomes of a file past the size a domain may have or too damaged to decode. The user's own domains (the
    // Dock's) are never moved; the application's own defaults are rebuilt, since refusing them would fail every
    // setting for good.
    enum class UnusableFile {
        refuse,
        setAside,
    };

    // Throws std::invalid_argument unless HostPaths::isValidDomainName(domain).
    PreferenceDomain(const HostPaths &paths, const QString &domain, UnusableFile unusable = UnusableFile::refuse);

    QString name() const { return m_name; }
    QString filePath() const { return m_filePath; }

    // The whole domain; a missing file reads as an empty dictionary. A file too large to read throws TooLarge and a
    // damaged one Damaged, or with UnusableFile::setAside either is moved to a set-aside name and reads as empty.
    PropertyListDictionary read() const;

    // Reads the domain, lets `change` edit it and writes the result when it differs from what was read. A damaged
    // file throws Damaged before `change` runs and is never overwritten (with UnusableFile::setAside it is moved aside
    // first, as read() does). An exception from `change` writes nothing.
    void update(const std::function<void(PropertyListDictionary &)> &change);

    void setValue(const QString &key, const PropertyList &value);
    void removeValue(const QString &key);

    // Replaces the whole domain with the given contents (an import); what was there is not read.
    void replace(const PropertyListDictionary &contents);

    // Contents that would encode past this size are refused with WriteFailed: the file would no longer read.
    static qsizetype maximumFileBytes();

    // Where the files of the domain named `domain` that this process set aside went, oldest first, as far as no one
    // has taken them yet: each is handed out once, so that the user hears of it once.
    static QStringList takeSetAsideFiles(const QString &domain);

private:
    class Lock;

    PropertyListDictionary readUnlocked() const;
    // Under the lock, so that no writer replaces the file while it is moved aside.
    PropertyListDictionary readLocked() const;
    void write(const PropertyListDictionary &contents);
    bool setsAside(const PreferenceDomainError &error) const;

    QString m_name;
    QString m_filePath;
    UnusableFile m_unusable;
};

} // namespace HostPlatform
