/*
 * Keeps the icon management journal: one property-list file holding a session ID, two timestamps,
 * and a record per bundle identifier of each application whose icon was changed, with its original
 * snapshot. Every access runs under one mutex. Reads go through readJournal, which reuses a cached
 * decoded copy while the file's stamp is unchanged. Record changes go through withJournal, which
 * reads, edits, stamps updatedAt and writes the whole file back. A journal that cannot be decoded
 * is renamed aside and reported as an error, and bind refuses a journal that belongs to another
 * session.
 */
#include "BerthixIconManagementSessionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutexLocker>

#include <filesystem>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionError.h>
#include <BerthixDomain/DecodingError.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/FileStamp.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/SetAsidePath.h>

using BerthixDomain::DecodingError;
using HostPlatform::PropertyList;
using JournalError = BerthixIconManagementJournalError;

// The file's body. Keys are the field names; a record's optional fields are left out while absent.
struct BerthixIconManagementSessionStore::Journal
{
    // Written in upper case without braces; decodeSessionID accepts only that 36-character shape,
    // in either letter case.
    QUuid sessionID;
    QZDate createdAt;
    QZDate updatedAt;
    // Ordered by bundle identifier, which is the order records() answers in.
    QMap<QString, BerthixManagedIconRecord> records;
};

// The last journal read or written, with the file stamp it matched; readJournal returns it without
// decoding while the stamp stays the same.
struct BerthixIconManagementSessionStore::Remembered
{
    HostPlatform::FileStamp stamp;
    Journal journal;
};

namespace {

// The journal is the product's own file, but it keeps a captured icon (up to a few megabytes) per changed
// application, so a style batch over every installed application outgrows the limit for outside files; refusing it
// would lose every original at once.
HostPlatform::PropertyListLimits journalLimits()
{
    HostPlatform::PropertyListLimits limits;
    // 1 << 30 is 1073741824 bytes, and the same limit is used both to decode and to encode.
    limits.maximumInputBytes = qsizetype(1) << 30;
    return limits;
}

// Logs a degraded event about a journal that was moved aside; the event carries no path.
void recordSetAside()
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = QStringLiteral("berthix.icon");
    event.name = QStringLiteral("journal.damaged_set_aside");
    event.fields.insert(QStringLiteral("failure"), QZDiagnosticFieldValue::text(QStringLiteral("file_decode_failed")));
    QZDiagnosticRuntime::recorder().record(event);
}

// A missing key fails as keyNotFound, while a value of the wrong type fails as typeMismatch
// through requiredValue.
const PropertyList &required(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    if (!value)
        throw DecodingError(DecodingError::Kind::keyNotFound, {key});
    return *value;
}

template<typename Value>
Value requiredValue(const std::optional<Value> &value, const QString &key)
{
    if (!value)
        throw DecodingError(DecodingError::Kind::typeMismatch, {key});
    return *value;
}

QString requiredText(const PropertyList::Dictionary &dictionary, const QString &key)
{
    return requiredValue(required(dictionary, key).asText(), key);
}

QZDate requiredDate(const PropertyList::Dictionary &dictionary, const QString &key)
{
    return requiredValue(required(dictionary, key).asDate(), key);
}

// An absent key gives nullopt, but a key that is present and not text still throws typeMismatch.
std::optional<QString> optionalText(const PropertyList::Dictionary &dictionary, const QString &key)
{
    const PropertyList *value = dictionary.value(key);
    if (!value)
        return std::nullopt;
    return requiredValue(value->asText(), key);
}

// The key only names where a failure lies; decodeJournal passes an empty key for the root.
const PropertyList::Dictionary &requiredDictionary(const PropertyList &value, const QString &key)
{
    const PropertyList::Dictionary *dictionary = value.asDictionary();
    if (!dictionary)
        throw DecodingError(DecodingError::Kind::typeMismatch, {key});
    return *dictionary;
}

// An absent optional writes no key at all, which optionalText reads back as nullopt.
void setOptionalText(PropertyList::Dictionary &dictionary, const QString &key, const std::optional<QString> &text)
{
    if (text)
        dictionary.set(key, PropertyList::text(*text));
}

// The route is stored as its raw text only when it is set. A record without a route decodes with
// no route, and restoreManagedIconsForSession then undoes it as an unrecorded change.
PropertyList encodeRecord(const BerthixManagedIconRecord &record)
{
    PropertyList::Dictionary dictionary;
    dictionary.set(QStringLiteral("bundleID"), PropertyList::text(record.bundleID));
    dictionary.set(QStringLiteral("appPath"), PropertyList::text(record.appPath));
    dictionary.set(QStringLiteral("appName"), PropertyList::text(record.appName));
    dictionary.set(QStringLiteral("original"), record.original.toPropertyList());
    if (record.route)
        dictionary.set(QStringLiteral("route"), PropertyList::text(toRaw(*record.route)));
    setOptionalText(dictionary, QStringLiteral("lastAppliedFingerprint"), record.lastAppliedFingerprint);
    setOptionalText(dictionary, QStringLiteral("aliasPath"), record.aliasPath);
    return dictionary;
}

BerthixManagedIconRecord decodeRecord(const PropertyList::Dictionary &dictionary)
{
    BerthixManagedIconRecord record;
    record.bundleID = requiredText(dictionary, QStringLiteral("bundleID"));
    record.appPath = requiredText(dictionary, QStringLiteral("appPath"));
    record.appName = requiredText(dictionary, QStringLiteral("appName"));
    try {
        record.original =
            BerthixIconPhysicalSnapshot::fromPropertyList(required(dictionary, QStringLiteral("original")));
    } catch (const DecodingError &error) {
        // Prefixes "original" to the error's path, so the message points at the field that failed.
        throw error.nestedUnder(QStringLiteral("original"));
    }
    if (const std::optional<QString> route = optionalText(dictionary, QStringLiteral("route"))) {
        // An unknown route string fails the whole journal as dataCorrupted rather than being
        // dropped.
        record.route = berthixManagedIconMutationRouteFromRaw(*route);
        if (!record.route) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, {QStringLiteral("route")},
                                QStringLiteral("unknown route \"%1\"").arg(*route));
        }
    }
    record.lastAppliedFingerprint = optionalText(dictionary, QStringLiteral("lastAppliedFingerprint"));
    record.aliasPath = optionalText(dictionary, QStringLiteral("aliasPath"));
    return record;
}

QUuid decodeSessionID(const QString &text)
{
    // Only the 36-character form, in either letter case; QUuid alone would also take braces.
    const QUuid id = QUuid::fromString(text);
    // Example: a braced form is 38 characters long and fails the length check even though QUuid
    // parses it; a 36-character string that does not parse gives a null QUuid and fails as well.
    if (text.size() != 36 || id.isNull()) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {QStringLiteral("sessionID")},
                            QStringLiteral("not a UUID: \"%1\"").arg(text));
    }
    return id;
}

} // namespace

QString BerthixIconManagementSessionStore::fileName()
{
    return QStringLiteral("icon-management-session.plist");
}

// A null writer falls back to writeFileAtomically. persist converts only AtomicFileError and
// property-list errors into journal errors, so a custom writer's other exceptions pass through
// unchanged.
BerthixIconManagementSessionStore::BerthixIconManagementSessionStore(QString recordURL,
                                                                     const BerthixSystem::FileManager &fileManager,
                                                                     FileWriter writeFile)
    : m_recordURL(std::move(recordURL))
    , m_fileManager(fileManager)
    , m_writeFile(writeFile ? std::move(writeFile) : FileWriter([](const QString &path, const QByteArray &bytes) {
        HostPlatform::writeFileAtomically(path, bytes);
    }))
{
}

BerthixIconManagementSessionStore::~BerthixIconManagementSessionStore() = default;

std::optional<QUuid> BerthixIconManagementSessionStore::activeSessionID() const
{
    const QMutexLocker locker(&m_lock);
    return m_activeSessionID;
}

// A missing file lets any session bind. A journal with a different session ID throws
// conflictingSession and leaves the active session as it was. Reading can also throw a journal
// error, or move an undecodable file aside.
void BerthixIconManagementSessionStore::bind(const QUuid &sessionID)
{
    const QMutexLocker locker(&m_lock);
    if (const std::optional<Journal> journal = readJournal(); journal && journal->sessionID != sessionID)
        throw BerthixIconManagementSessionError(BerthixIconManagementSessionError::Case::conflictingSession);
    m_activeSessionID = sessionID;
}

// The QMap hands the records back sorted by bundle identifier; with no file, the list is empty.
QList<BerthixManagedIconRecord> BerthixIconManagementSessionStore::records() const
{
    const QMutexLocker locker(&m_lock);
    const std::optional<Journal> journal = readJournal();
    return journal ? journal->records.values() : QList<BerthixManagedIconRecord>();
}

// Keeps the first snapshot: a second prepare for the same bundle identifier leaves the existing
// record alone, so the original captured before any change is the one kept. The file is still
// written, which refreshes updatedAt.
void BerthixIconManagementSessionStore::prepare(const BerthixDockApp &app, const BerthixIconPhysicalSnapshot &original)
{
    withJournal([&](Journal &journal) {
        if (journal.records.contains(app.bundleID()))
            return;
        BerthixManagedIconRecord record;
        record.bundleID = app.bundleID();
        record.appPath = app.path();
        record.appName = app.name();
        record.original = original;
        journal.records.insert(app.bundleID(), record);
    });
}

// An unknown bundle identifier changes no record, but the journal is still written.
void BerthixIconManagementSessionStore::markApplied(const QString &bundleID, BerthixManagedIconMutationRoute route,
                                                    const std::optional<QString> &fingerprint,
                                                    const std::optional<QString> &aliasPath)
{
    withJournal([&](Journal &journal) {
        const auto record = journal.records.find(bundleID);
        if (record == journal.records.end())
            return;
        record->route = route;
        record->lastAppliedFingerprint = fingerprint;
        record->aliasPath = aliasPath;
    });
}

// Clears route, fingerprint and alias path. If the run ends before markApplied, the record then
// reads as an unrecorded change at restore.
void BerthixIconManagementSessionStore::markChanging(const QString &bundleID)
{
    withJournal([&](Journal &journal) {
        const auto record = journal.records.find(bundleID);
        if (record == journal.records.end())
            return;
        record->route.reset();
        record->lastAppliedFingerprint.reset();
        record->aliasPath.reset();
    });
}

// Removing an unknown identifier changes nothing but still writes the file; the file stays on disk
// even when no record is left.
void BerthixIconManagementSessionStore::remove(const QString &bundleID)
{
    withJournal([&](Journal &journal) { journal.records.remove(bundleID); });
}

// Drops the cached copy first, so the next read decodes from disk. A missing file is not an error;
// a failed removal becomes fileOperationFailed.
void BerthixIconManagementSessionStore::clear()
{
    const QMutexLocker locker(&m_lock);
    m_remembered.reset();
    if (!HostPlatform::isPathTaken(m_recordURL))
        return;
    try {
        m_fileManager.removeItem(m_recordURL);
    } catch (const std::filesystem::filesystem_error &error) {
        throw JournalError(JournalError::Kind::fileOperationFailed, m_recordURL, QString::fromLocal8Bit(error.what()));
    }
}

// Called with the lock held. The stamp is taken before the bytes are read: a file replaced in between is newer
// than its stamp says, and is read again next time.
std::optional<BerthixIconManagementSessionStore::Journal> BerthixIconManagementSessionStore::readJournal() const
{
    // A missing file has no stamp, so nothing is cached and the next call decodes again.
    const std::optional<HostPlatform::FileStamp> stamp = HostPlatform::FileStamp::of(m_recordURL);
    if (stamp && m_remembered && m_remembered->stamp == *stamp)
        return m_remembered->journal;
    m_remembered.reset();
    std::optional<Journal> journal = decodeJournal();
    if (stamp && journal)
        m_remembered = std::make_unique<Remembered>(Remembered{*stamp, *journal});
    return journal;
}

std::optional<BerthixIconManagementSessionStore::Journal> BerthixIconManagementSessionStore::decodeJournal() const
{
    // No file means no journal, not an error.
    if (!HostPlatform::isPathTaken(m_recordURL))
        return std::nullopt;
    QFile file(m_recordURL);
    if (!file.open(QIODevice::ReadOnly))
        throw JournalError(JournalError::Kind::fileOperationFailed, m_recordURL, file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll itself reports no failure, so the device's error state is checked after it.
    if (file.error() != QFileDevice::NoError)
        throw JournalError(JournalError::Kind::fileOperationFailed, m_recordURL, file.errorString());
    file.close();

    QString detail;
    try {
        const PropertyList root = HostPlatform::PropertyListCodec::decode(bytes, journalLimits());
        const PropertyList::Dictionary &dictionary = requiredDictionary(root, {});
        Journal journal;
        journal.sessionID = decodeSessionID(requiredText(dictionary, QStringLiteral("sessionID")));
        journal.createdAt = requiredDate(dictionary, QStringLiteral("createdAt"));
        journal.updatedAt = requiredDate(dictionary, QStringLiteral("updatedAt"));
        const QString recordsKey = QStringLiteral("records");
        // Each record is keyed by its dictionary key, not by its own bundleID field. A bad record
        // fails the whole journal, with its key and "records" added to the error's path.
        for (const auto &entry : requiredDictionary(required(dictionary, recordsKey), recordsKey).entries()) {
            try {
                const BerthixManagedIconRecord record = decodeRecord(requiredDictionary(entry.value, entry.key));
                journal.records.insert(entry.key, record);
            } catch (const DecodingError &error) {
                throw error.nestedUnder(entry.key).nestedUnder(recordsKey);
            }
        }
        return journal;
    } catch (const HostPlatform::PropertyListError &error) {
        detail = error.detail();
    } catch (const DecodingError &error) {
        detail = QString::fromUtf8(error.what());
    }
    // Left in place, an undecodable journal would refuse every later bind and change; renamed, its bytes stay.
    const QString movedTo = HostPlatform::setAsidePath(m_recordURL, QStringLiteral("undecodable"));
    if (!QFile::rename(m_recordURL, movedTo)) {
        throw JournalError(JournalError::Kind::fileOperationFailed, m_recordURL,
                           QStringLiteral("undecodable (%1) and cannot be moved aside").arg(detail));
    }
    // Reported here as well: some readers (the icon pages' questions) answer without the journal and drop the error.
    recordSetAside();
    // The caller gets an error even after a successful move, naming the new path; the next read
    // finds no file and starts a fresh journal.
    throw JournalError(JournalError::Kind::undecodableJournal, movedTo, detail);
}

// With no journal on disk, starts one under the bound session ID, or under a new random ID if none
// is bound, with createdAt and updatedAt equal. The change runs while the lock is held.
void BerthixIconManagementSessionStore::withJournal(const std::function<void(Journal &)> &change)
{
    const QMutexLocker locker(&m_lock);
    std::optional<Journal> journal = readJournal();
    if (!journal) {
        const QZDate now = BaseTime::now();
        journal = Journal{m_activeSessionID.value_or(QUuid::createUuid()), now, now, {}};
    }
    change(*journal);
    journal->updatedAt = BaseTime::now();
    persist(*journal);
}

void BerthixIconManagementSessionStore::persist(const Journal &journal) const
{
    // mkpath also succeeds when the folder already exists.
    const QString folder = QFileInfo(m_recordURL).absolutePath();
    if (!QDir().mkpath(folder))
        throw JournalError(JournalError::Kind::fileOperationFailed, folder,
                           QStringLiteral("the folder cannot be created"));

    PropertyList::Dictionary records;
    for (auto record = journal.records.cbegin(); record != journal.records.cend(); ++record)
        records.set(record.key(), encodeRecord(record.value()));
    PropertyList::Dictionary root;
    root.set(QStringLiteral("sessionID"),
             PropertyList::text(journal.sessionID.toString(QUuid::WithoutBraces).toUpper()));
    root.set(QStringLiteral("createdAt"), PropertyList::date(journal.createdAt));
    root.set(QStringLiteral("updatedAt"), PropertyList::date(journal.updatedAt));
    root.set(QStringLiteral("records"), records);

    // A write that fails may still have replaced the file; one that left the file as it was wrote nothing.
    m_remembered.reset();
    try {
        const QByteArray bytes =
            HostPlatform::PropertyListCodec::encode(root, HostPlatform::PropertyListFormat::Binary, journalLimits());
        // Example: a write that leaves the old file in place gives equal stamps before and after,
        // so nothing is cached and the next read decodes from disk.
        const std::optional<HostPlatform::FileStamp> before = HostPlatform::FileStamp::of(m_recordURL);
        m_writeFile(m_recordURL, bytes);
        if (const std::optional<HostPlatform::FileStamp> after = HostPlatform::FileStamp::of(m_recordURL);
            after && after != before)
            m_remembered = std::make_unique<Remembered>(Remembered{*after, journal});
    } catch (const HostPlatform::PropertyListError &error) {
        throw JournalError(JournalError::Kind::fileOperationFailed, m_recordURL, error.detail());
    } catch (const HostPlatform::AtomicFileError &error) {
        throw JournalError(JournalError::Kind::fileOperationFailed, m_recordURL, error.detail());
    }
}
