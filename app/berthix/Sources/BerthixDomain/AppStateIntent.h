/*
 * Declares the closed set of runtime-state changes as a std::variant of payload structs. Each case
 * can be built only through the static factories, and a consumer reads it back through value()
 * with std::visit or std::holds_alternative. Most cases carry one payload, BeginEditing carries
 * two, and ScanStarted and EndEditing carry none. Every struct defines equality, so whole intents
 * can be compared with the defaulted operator==.
 */
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <variant>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/DraftEditIntent.h>
#include <BerthixDomain/RuntimeProgressStates.h>
#include <BerthixDomain/Status.h>

// One change of the runtime state, as the application layer hands it over.
class BerthixAppStateIntent
{
public:
    // The applications handed over by a finished scan, as a list.
    struct AppsScanned
    {
        QList<BerthixDockApp> apps;
        bool operator==(const AppsScanned &) const = default;
    };
    struct RunningAppsChanged
    {
        QList<BerthixDockApp> apps;
        bool operator==(const RunningAppsChanged &) const = default;
    };
    struct ObservedDockChanged
    {
        QList<BerthixDockLayoutItem> items;
        bool operator==(const ObservedDockChanged &) const = default;
    };
    // The layout to open the editing session with, together with the hide-non-running flag in
    // effect.
    struct BeginEditing
    {
        QList<BerthixDockLayoutItem> items;
        bool hideNonRunning;
        bool operator==(const BeginEditing &) const = default;
    };
    // A single change to the open draft, kept in its own intent type.
    struct EditDraft
    {
        BerthixDraftEditIntent edit;
        bool operator==(const EditDraft &) const = default;
    };
    struct DockSyncChanged
    {
        BerthixDockSyncState state;
        bool operator==(const DockSyncChanged &) const = default;
    };
    struct IconApplyChanged
    {
        BerthixIconApplyState state;
        bool operator==(const IconApplyChanged &) const = default;
    };
    struct HueCacheUpdated
    {
        BerthixDomain::TextMap<double> hues;
        bool operator==(const HueCacheUpdated &) const = default;
    };
    // The only case with a hand-written equality, declared here and defined to compare
    // canonically.
    struct SearchQueryChanged
    {
        QString text;
        bool operator==(const SearchQueryChanged &other) const;
    };
    // Whether undoing the last profile deletion is currently offered.
    struct ProfileDeletionUndoAvailabilityChanged
    {
        bool available;
        bool operator==(const ProfileDeletionUndoAvailabilityChanged &) const = default;
    };
    struct StatusChanged
    {
        BerthixStatus status;
        bool operator==(const StatusChanged &) const = default;
    };
    // Payload-free cases still define equality, because the variant's equality needs it for every
    // alternative.
    struct ScanStarted
    {
        bool operator==(const ScanStarted &) const = default;
    };
    struct EndEditing
    {
        bool operator==(const EndEditing &) const = default;
    };
    using Case = std::variant<AppsScanned, RunningAppsChanged, ObservedDockChanged, BeginEditing, EditDraft,
                              DockSyncChanged, IconApplyChanged, HueCacheUpdated, SearchQueryChanged,
                              ProfileDeletionUndoAvailabilityChanged, StatusChanged, ScanStarted, EndEditing>;

    // Each factory takes its payload by value and moves it into the case.
    static BerthixAppStateIntent appsScanned(QList<BerthixDockApp> apps);
    static BerthixAppStateIntent runningAppsChanged(QList<BerthixDockApp> apps);
    static BerthixAppStateIntent observedDockChanged(QList<BerthixDockLayoutItem> items);
    static BerthixAppStateIntent beginEditing(QList<BerthixDockLayoutItem> items, bool hideNonRunning);
    static BerthixAppStateIntent editDraft(BerthixDraftEditIntent edit);
    static BerthixAppStateIntent dockSyncChanged(BerthixDockSyncState state);
    static BerthixAppStateIntent iconApplyChanged(BerthixIconApplyState state);
    static BerthixAppStateIntent hueCacheUpdated(BerthixDomain::TextMap<double> hues);
    static BerthixAppStateIntent searchQueryChanged(QString text);
    static BerthixAppStateIntent profileDeletionUndoAvailabilityChanged(bool available);
    static BerthixAppStateIntent statusChanged(BerthixStatus status);
    static BerthixAppStateIntent scanStarted();
    static BerthixAppStateIntent endEditing();

    // The held case. Callers branch on its alternative to handle the change.
    const Case &value() const { return m_value; }

    // Equal only when both hold the same alternative and that alternative's operator== holds.
    bool operator==(const BerthixAppStateIntent &) const = default;

private:
    // Explicit and private, so a Case cannot silently convert into an intent.
    explicit BerthixAppStateIntent(Case value);

    Case m_value;
};
