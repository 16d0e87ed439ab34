#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

#include <BaseTime/QZDate.h>

// Where a management session stands. The sync engine drives it; the record itself checks no transition.
enum class BerthixDockManagementPhase {
    prepared,
    applying,
    active,
    restoring,
    restored,
};

QString toRaw(BerthixDockManagementPhase phase);
// Only the five raw values give a phase.
std::optional<BerthixDockManagementPhase> berthixDockManagementPhaseFromRaw(const QString &raw);

// The durable record of Berthix's ownership of the user's Dock: the Dock as it was before the first write, the
// managed state last written and the one being written, so that the user's Dock can be put back at quit and
// after a crash. The managed states and fingerprints are stored without being looked into.
struct BerthixDockManagementSession
{
    // The two dates default to separate readings of the clock; pass one date for both to make them equal.
    explicit BerthixDockManagementSession(QByteArray launchBaseline, QUuid id = QUuid::createUuid(),
                                          BerthixDockManagementPhase phase = BerthixDockManagementPhase::prepared,
                                          std::optional<QByteArray> lastManagedState = std::nullopt,
                                          std::optional<QString> lastWrittenFingerprint = std::nullopt,
                                          std::optional<QByteArray> pendingManagedState = std::nullopt,
                                          std::optional<QString> pendingFingerprint = std::nullopt,
                                          QZDate createdAt = BaseTime::now(), QZDate updatedAt = BaseTime::now());

    QUuid id;
    BerthixDockManagementPhase phase;
    // The exact bytes of the Dock's whole domain as exported before the session's first write.
    QByteArray launchBaseline;
    std::optional<QByteArray> lastManagedState;
    std::optional<QString> lastWrittenFingerprint;
    std::optional<QByteArray> pendingManagedState;
    std::optional<QString> pendingFingerprint;
    QZDate createdAt;
    QZDate updatedAt;

    bool operator==(const BerthixDockManagementSession &) const = default;
};
