#pragma once

#include <QString>

#include <BerthixSystem/Config/BerthixSystemFileManager.h>
#include <BerthixSystem/DockSync/BerthixDockManagementSessionAccess.h>

// The management session in its file in the configuration directory, so that the user's own Dock survives a
// crash. The file is written whole and atomically; a missing file is no session. A file that cannot be decoded
// would otherwise stop every later begin, sync and restore for good, so it is moved aside with its bytes kept
// ("<file>.damaged-<UTC time>") and reported.
//
// The user's own Dock must outlive that too: when a session is first stored, a second copy of its launch baseline
// is written once beside the file ("<file>.baseline"). A damaged file is then read as the session that copy stands
// for (see DockManagementSessionCoding::decodeBaselineCopy), stored again, so that a restore still puts the user's
// Dock back; without a copy it reads as no session.
class BerthixDockManagementSessionStore final : public BerthixDockManagementSessionAccess
{
public:
    static QString fileName() { return QStringLiteral("dock-management-session.plist"); }

    // Touches no file.
    explicit BerthixDockManagementSessionStore(
        QString recordPath, const BerthixSystem::FileManager &fileManager = BerthixSystem::FileManager::standard());

    // A read error is thrown and the file left as it is.
    QCoro::Task<std::optional<BerthixDockManagementSession>> loadDockManagementSession() override;
    // Creates the parent folders, encodes, and writes atomically; the first failure is thrown and the file on
    // disk keeps its previous content.
    QCoro::Task<void> persistDockManagementSession(BerthixDockManagementSession session) override;
    // Removes the file and the baseline's copy if there are; a removal failure is thrown.
    QCoro::Task<void> clearDockManagementSession() override;

private:
    std::optional<BerthixDockManagementSession> load() const;
    void persist(const BerthixDockManagementSession &session) const;
    void clear() const;
    // Moves an undecodable file aside; returns whether it could.
    bool setAsideDamagedFile() const;
    // The session that the baseline's copy stands for, when there is a readable one.
    std::optional<BerthixDockManagementSession> sessionFromBaselineCopy() const;
    QString baselineCopyPath() const;

    const QString m_recordPath;
    const BerthixSystem::FileManager &m_fileManager;
};
