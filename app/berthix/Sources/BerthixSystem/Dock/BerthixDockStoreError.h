#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one error type of the Dock store. Callers map the case to their own texts; the payload of
// `commandFailed` is what the failing command said, never a text for the user.
class BerthixDockStoreError final : public std::exception
{
public:
    enum class Case {
        commandFailed,
        invalidDockPlist,
        invalidManagedDockState,
        preferenceSynchronizationFailed,
        dockRelaunchTimedOut,
        verificationFailed,
        // The Dock holds more tiles than `DockTiles::tileLimit`: far more than a Dock shows, and each reading of
        // its preferences would take minutes.
        tooManyTiles,
    };

    static BerthixDockStoreError commandFailed(QString message);
    static BerthixDockStoreError invalidDockPlist() { return BerthixDockStoreError(Case::invalidDockPlist); }
    static BerthixDockStoreError invalidManagedDockState()
    {
        return BerthixDockStoreError(Case::invalidManagedDockState);
    }
    static BerthixDockStoreError preferenceSynchronizationFailed()
    {
        return BerthixDockStoreError(Case::preferenceSynchronizationFailed);
    }
    static BerthixDockStoreError dockRelaunchTimedOut() { return BerthixDockStoreError(Case::dockRelaunchTimedOut); }
    static BerthixDockStoreError verificationFailed() { return BerthixDockStoreError(Case::verificationFailed); }
    static BerthixDockStoreError tooManyTiles() { return BerthixDockStoreError(Case::tooManyTiles); }
    // Whether the error is a refusal of a Dock beyond the tile limit.
    static bool isTooManyTiles(const std::exception_ptr &error);

    Case errorCase() const { return m_case; }
    // The payload of `commandFailed`; empty for every other case.
    const QString &message() const { return m_message; }

    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const BerthixDockStoreError &other) const
    {
        return m_case == other.m_case && m_message == other.m_message;
    }

private:
    explicit BerthixDockStoreError(Case errorCase, QString message = {});

    Case m_case;
    QString m_message;
    QByteArray m_what;
};
