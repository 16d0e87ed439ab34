/*
 * Declares three progress values: Dock sync, app scanning and per-application icon apply. Each is
 * a class around a std::variant of case structs. Values are made only through static factories,
 * because the constructors are private. They are read through value() with std::visit or
 * std::get_if and compared with ==, which requires the same case and equal payloads. Most case
 * structs default their equality; the icon-apply cases declare their own so that text fields
 * compare canonically.
 */
#pragma once

#include <QtCore/QString>

#include <optional>
#include <variant>

#include <BerthixDomain/Status.h>

// Progress of the work the application layer runs: it sets these values, the product UI shows them, and the
// domain only stores and compares them.

class BerthixDockSyncState
{
public:
    struct Applied
    {
        // Whether the Dock was changed.
        bool changed;
        bool operator==(const Applied &) const = default;
    };
    struct Failed
    {
        BerthixStatus status;
        bool operator==(const Failed &) const = default;
    };
    // The starting value of BerthixRuntimeState::dockSyncState, before any sync is reported.
    struct Preparing
    {
        bool operator==(const Preparing &) const = default;
    };
    // Dock management is active but the active profile holds no application to show.
    struct NeedsConfiguration
    {
        bool operator==(const NeedsConfiguration &) const = default;
    };
    struct Applying
    {
        bool operator==(const Applying &) const = default;
    };
    // The user's own Dock is being put back as the program quits.
    struct Restoring
    {
        bool operator==(const Restoring &) const = default;
    };
    using Case = std::variant<Applied, Failed, Preparing, NeedsConfiguration, Applying, Restoring>;

    static BerthixDockSyncState applied(bool changed);
    static BerthixDockSyncState failed(BerthixStatus status);
    static BerthixDockSyncState preparing();
    static BerthixDockSyncState needsConfiguration();
    static BerthixDockSyncState applying();
    static BerthixDockSyncState restoring();

    // Returned by reference, so it stays valid only while this state object lives.
    const Case &value() const { return m_value; }

    // Compares m_value, so two states are equal only when they hold the same case with equal
    // payloads.
    bool operator==(const BerthixDockSyncState &) const = default;

private:
    explicit BerthixDockSyncState(Case value);

    Case m_value;
};

class BerthixScannerState
{
public:
    struct Ready
    {
        // Set by BerthixRuntimeState::apply to the number of apps in the last scan.
        qsizetype appCount;
        bool operator==(const Ready &) const = default;
    };
    struct Failed
    {
        BerthixStatus status;
        bool operator==(const Failed &) const = default;
    };
    // The scanner's starting value in BerthixRuntimeState, before a ScanStarted intent arrives.
    struct Idle
    {
        bool operator==(const Idle &) const = default;
    };
    struct Scanning
    {
        bool operator==(const Scanning &) const = default;
    };
    using Case = std::variant<Ready, Failed, Idle, Scanning>;

    static BerthixScannerState ready(qsizetype appCount);
    static BerthixScannerState failed(BerthixStatus status);
    static BerthixScannerState idle();
    static BerthixScannerState scanning();

    const Case &value() const { return m_value; }

    bool operator==(const BerthixScannerState &) const = default;

private:
    explicit BerthixScannerState(Case value);

    Case m_value;
};

enum class BerthixIconApplyRoute { direct, alias, retry };

// Progress of changing the icon of one application.
class BerthixIconApplyState
{
public:
    struct Applying
    {
        QString bundleID;
        bool operator==(const Applying &other) const;
    };
    struct Applied
    {
        QString bundleID;
        BerthixIconApplyRoute route;
        bool operator==(const Applied &other) const;
    };
    // An icon waiting to be applied.
    struct Pending
    {
        QString bundleID;
        QString iconPath;
        bool operator==(const Pending &other) const;
    };
    // The bundle identifier is optional, so a failure can be recorded without an application.
    struct Failed
    {
        std::optional<QString> bundleID;
        BerthixStatus status;
        bool operator==(const Failed &other) const;
    };
    // The starting icon-apply value in BerthixRuntimeState.
    struct Idle
    {
        bool operator==(const Idle &) const = default;
    };
    using Case = std::variant<Applying, Applied, Pending, Failed, Idle>;

    static BerthixIconApplyState applying(QString bundleID);
    static BerthixIconApplyState applied(QString bundleID, BerthixIconApplyRoute route);
    static BerthixIconApplyState pending(QString bundleID, QString iconPath);
    static BerthixIconApplyState failed(std::optional<QString> bundleID, BerthixStatus status);
    static BerthixIconApplyState idle();

    const Case &value() const { return m_value; }

    // Defaulted; it relies on each case's ==, including the hand-written ones that compare text
    // with textEquals.
    bool operator==(const BerthixIconApplyState &) const = default;

private:
    explicit BerthixIconApplyState(Case value);

    Case m_value;
};
