#pragma once

#include <QtCore/QString>

#include <variant>

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/SortMode.h>

// One user action of the main window, as the product UI hands it to the application layer: the complete
// vocabulary of main-window actions. Indices are positions in the open draft, counted from 0. Texts are kept as
// entered. Intents are only compared; they are never persisted or sent out of the process.
class BerthixAppIntent
{
public:
    // Show only the running applications of the active profile, or all of them; the Dock is then synchronised.
    struct SetHideNonRunning
    {
        bool hideNonRunning;
        bool operator==(const SetHideNonRunning &) const = default;
    };
    // The app grid's order, which the configuration stores.
    struct SetGridSortMode
    {
        BerthixSortMode mode;
        bool operator==(const SetGridSortMode &) const = default;
    };
    // Reorder the open draft by a sort mode.
    struct SortDockDraft
    {
        BerthixSortMode mode;
        bool operator==(const SortDockDraft &) const = default;
    };
    // Append a tile to the draft.
    struct AddItem
    {
        BerthixDockLayoutItem item;
        bool operator==(const AddItem &) const = default;
    };
    // Insert a tile at a draft index (a tile dropped from the app grid).
    struct InsertItem
    {
        BerthixDockLayoutItem item;
        qsizetype at;
        bool operator==(const InsertItem &) const = default;
    };
    // Put a tile that the preview shows but the draft does not hold into the draft.
    struct PinItem
    {
        BerthixDockLayoutItem item;
        qsizetype at;
        bool operator==(const PinItem &) const = default;
    };
    struct RemoveItem
    {
        qsizetype at;
        bool operator==(const RemoveItem &) const = default;
    };
    // One step left or right.
    struct MoveItem
    {
        qsizetype at;
        BerthixMoveDirection direction;
        bool operator==(const MoveItem &) const = default;
    };
    // A reorder by dragging.
    struct MoveItemToIndex
    {
        qsizetype from;
        qsizetype to;
        bool operator==(const MoveItemToIndex &) const = default;
    };
    // Give the application the image file as its icon.
    struct SetCustomIcon
    {
        QString bundleID;
        QString iconPath;
        bool operator==(const SetCustomIcon &other) const;
    };
    // Give the application its own icon back.
    struct ResetCustomIcon
    {
        QString bundleID;
        bool operator==(const ResetCustomIcon &other) const;
    };
    struct CreateProfile
    {
        QString name;
        bool operator==(const CreateProfile &other) const;
    };
    struct DeleteProfile
    {
        QString name;
        bool operator==(const DeleteProfile &other) const;
    };
    struct SwitchProfile
    {
        QString name;
        bool operator==(const SwitchProfile &other) const;
    };
    struct RenameProfile
    {
        QString name;
        QString newName;
        bool operator==(const RenameProfile &other) const;
    };
    // The app grid's search text as typed.
    struct SetSearchQuery
    {
        QString text;
        bool operator==(const SetSearchQuery &other) const;
    };
    struct AddScanPath
    {
        QString path;
        bool operator==(const AddScanPath &other) const;
    };
    // A default scan path is refused by the application layer.
    struct RemoveScanPath
    {
        QString path;
        bool operator==(const RemoveScanPath &other) const;
    };
    // The account section of the support window.
    struct OpenAccount
    {
        bool operator==(const OpenAccount &) const = default;
    };
    struct OpenSettings
    {
        bool operator==(const OpenSettings &) const = default;
    };
    struct OpenFeedback
    {
        bool operator==(const OpenFeedback &) const = default;
    };
    // By the ordinary termination path, which restores the user's Dock and icons first.
    struct Quit
    {
        bool operator==(const Quit &) const = default;
    };
    // Open an editing session on the active profile's layout.
    struct BeginEditing
    {
        bool operator==(const BeginEditing &) const = default;
    };
    // Save the draft as the active profile's layout and apply it to the Dock.
    struct SaveLayout
    {
        bool operator==(const SaveLayout &) const = default;
    };
    // End the editing session and drop the draft.
    struct CancelEditing
    {
        bool operator==(const CancelEditing &) const = default;
    };
    // Does nothing while the icon style page is switched off.
    struct OpenIconSettings
    {
        bool operator==(const OpenIconSettings &) const = default;
    };
    struct OpenScanPaths
    {
        bool operator==(const OpenScanPaths &) const = default;
    };
    struct DeleteActiveProfile
    {
        bool operator==(const DeleteActiveProfile &) const = default;
    };
    // Bring back the profile deleted last, while that is still offered.
    struct UndoDeleteProfile
    {
        bool operator==(const UndoDeleteProfile &) const = default;
    };
    using Case = std::variant<SetHideNonRunning, SetGridSortMode, SortDockDraft, AddItem, InsertItem, PinItem,
                              RemoveItem, MoveItem, MoveItemToIndex, SetCustomIcon, ResetCustomIcon, CreateProfile,
                              DeleteProfile, SwitchProfile, RenameProfile, SetSearchQuery, AddScanPath, RemoveScanPath,
                              OpenAccount, OpenSettings, OpenFeedback, Quit, BeginEditing, SaveLayout, CancelEditing,
                              OpenIconSettings, OpenScanPaths, DeleteActiveProfile, UndoDeleteProfile>;

    static BerthixAppIntent setHideNonRunning(bool hideNonRunning);
    static BerthixAppIntent setGridSortMode(BerthixSortMode mode);
    static BerthixAppIntent sortDockDraft(BerthixSortMode mode);
    static BerthixAppIntent addItem(BerthixDockLayoutItem item);
    static BerthixAppIntent insertItem(BerthixDockLayoutItem item, qsizetype at);
    static BerthixAppIntent pinItem(BerthixDockLayoutItem item, qsizetype at);
    static BerthixAppIntent removeItem(qsizetype at);
    static BerthixAppIntent moveItem(qsizetype at, BerthixMoveDirection direction);
    static BerthixAppIntent moveItemToIndex(qsizetype from, qsizetype to);
    static BerthixAppIntent setCustomIcon(QString bundleID, QString iconPath);
    static BerthixAppIntent resetCustomIcon(QString bundleID);
    static BerthixAppIntent createProfile(QString name);
    static BerthixAppIntent deleteProfile(QString name);
    static BerthixAppIntent switchProfile(QString name);
    static BerthixAppIntent renameProfile(QString name, QString newName);
    static BerthixAppIntent setSearchQuery(QString text);
    static BerthixAppIntent addScanPath(QString path);
    static BerthixAppIntent removeScanPath(QString path);
    static BerthixAppIntent openAccount();
    static BerthixAppIntent openSettings();
    static BerthixAppIntent openFeedback();
    static BerthixAppIntent quit();
    static BerthixAppIntent beginEditing();
    static BerthixAppIntent saveLayout();
    static BerthixAppIntent cancelEditing();
    static BerthixAppIntent openIconSettings();
    static BerthixAppIntent openScanPaths();
    static BerthixAppIntent deleteActiveProfile();
    static BerthixAppIntent undoDeleteProfile();

    const Case &value() const { return m_value; }

    // Same case and equal payloads; texts compare canonically.
    bool operator==(const BerthixAppIntent &) const = default;

private:
    explicit BerthixAppIntent(Case value);

    Case m_value;
};
