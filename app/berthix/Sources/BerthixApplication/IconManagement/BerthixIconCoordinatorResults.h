#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/Status.h>

// The outcome of putting an icon file on one application.
class BerthixIconApplyResult
{
public:
    // The icon is not in place; the status tells the user why.
    struct Failed
    {
        BerthixStatus status;
        bool operator==(const Failed &) const = default;
    };
    // The icon sits on the application bundle itself.
    struct Direct
    {
        bool operator==(const Direct &) const = default;
    };
    // The icon sits on the application's alias application, which the Dock shows only after a restart.
    struct Alias
    {
        bool operator==(const Alias &) const = default;
    };
    // The application is recorded for a later attempt.
    struct Pending
    {
        bool operator==(const Pending &) const = default;
    };
    using Case = std::variant<Failed, Direct, Alias, Pending>;

    static BerthixIconApplyResult failed(BerthixStatus status)
    {
        return BerthixIconApplyResult(Failed{std::move(status)});
    }
    static BerthixIconApplyResult direct() { return BerthixIconApplyResult(Direct{}); }
    static BerthixIconApplyResult alias() { return BerthixIconApplyResult(Alias{}); }
    static BerthixIconApplyResult pending() { return BerthixIconApplyResult(Pending{}); }

    const Case &value() const { return m_case; }
    bool isFailed() const { return std::holds_alternative<Failed>(m_case); }
    bool requiresDockRestart() const { return std::holds_alternative<Alias>(m_case); }

    bool operator==(const BerthixIconApplyResult &) const = default;

private:
    explicit BerthixIconApplyResult(Case value)
        : m_case(std::move(value))
    {
    }

    Case m_case;
};

// The outcome of putting an application back to, or clearing it against, a configured icon state.
struct BerthixIconPhysicalMutationResult
{
    bool succeeded = true;
    bool requiresDockRestart = false;
    // What the user is told when the change went wrong.
    std::optional<BerthixStatus> status;

    // Succeeded, no restart, nothing to say.
    static BerthixIconPhysicalMutationResult unchanged() { return {}; }

    bool operator==(const BerthixIconPhysicalMutationResult &) const = default;
};

// What a retry of pending icon applications achieved.
struct BerthixPendingIconRetryResult
{
    int recoveredCount = 0;
    bool shouldRestartDock = false;
    // The applications that got their icon on the bundle itself, with the icon file, each to be checked for a stale
    // icon while it runs.
    QList<std::pair<BerthixDockApp, QString>> staleChecks;
};

// What a restore of the journal's icons did.
struct BerthixIconSessionRestoreResult
{
    // The applications whose icon went back as it was before the product changed it, by bundle identifier in the
    // journal's order.
    QStringList restored;
    // Applications whose icon someone else changed since the product did, left as they are.
    int preservedExternalCount = 0;

    // The Dock shows a bundle's or an alias application's change only once it has been restarted.
    bool requiresDockRestart() const { return !restored.isEmpty(); }

    bool operator==(const BerthixIconSessionRestoreResult &) const = default;
};

// The icon of one application of the journal could not be put back; the records after it were not touched.
class BerthixIconSessionRestoreError final : public std::exception
{
public:
    BerthixIconSessionRestoreError(QString appName, BerthixIconSessionRestoreResult restoredBefore);

    const QString &appName() const { return m_appName; }
    // What the restore did before it stopped: the applications it names wear their own icons again, while the one
    // that failed and those after it still wear the product's.
    const BerthixIconSessionRestoreResult &restoredBefore() const { return m_restoredBefore; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_appName;
    BerthixIconSessionRestoreResult m_restoredBefore;
    QByteArray m_what;
};
