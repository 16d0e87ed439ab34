/*
 * Named constructors that wrap each user action as one case of the Case variant stored in m_value,
 * passing their arguments into that case's fields unchanged. The equality operators at the end
 * cover cases that carry text and compare each field with textEquals from CanonicalText rather
 * than QString's own operator; a case matches only when all its fields do.
 */
#include "AppIntent.h"

#include <utility>

#include <BerthixDomain/CanonicalText.h>

using BerthixDomain::textEquals;

// The single path into m_value; every factory below builds its case and moves it in here.
BerthixAppIntent::BerthixAppIntent(Case value)
    : m_value(std::move(value))
{
}

BerthixAppIntent BerthixAppIntent::setHideNonRunning(bool hideNonRunning)
{
    return BerthixAppIntent(SetHideNonRunning{hideNonRunning});
}

BerthixAppIntent BerthixAppIntent::setGridSortMode(BerthixSortMode mode)
{
    return BerthixAppIntent(SetGridSortMode{mode});
}

BerthixAppIntent BerthixAppIntent::sortDockDraft(BerthixSortMode mode)
{
    return BerthixAppIntent(SortDockDraft{mode});
}

BerthixAppIntent BerthixAppIntent::addItem(BerthixDockLayoutItem item)
{
    return BerthixAppIntent(AddItem{std::move(item)});
}

// The position is stored as given; nothing here checks it against any layout size.
BerthixAppIntent BerthixAppIntent::insertItem(BerthixDockLayoutItem item, qsizetype at)
{
    return BerthixAppIntent(InsertItem{std::move(item), at});
}

// Same arguments as insertItem but a distinct case, so a handler can tell the two apart.
BerthixAppIntent BerthixAppIntent::pinItem(BerthixDockLayoutItem item, qsizetype at)
{
    return BerthixAppIntent(PinItem{std::move(item), at});
}

BerthixAppIntent BerthixAppIntent::removeItem(qsizetype at)
{
    return BerthixAppIntent(RemoveItem{at});
}

BerthixAppIntent BerthixAppIntent::moveItem(qsizetype at, BerthixMoveDirection direction)
{
    return BerthixAppIntent(MoveItem{at, direction});
}

// Both indices are stored unchecked and in this order, from then to.
BerthixAppIntent BerthixAppIntent::moveItemToIndex(qsizetype from, qsizetype to)
{
    return BerthixAppIntent(MoveItemToIndex{from, to});
}

// Both strings are moved into the case as they are; an empty icon path is stored like any other.
BerthixAppIntent BerthixAppIntent::setCustomIcon(QString bundleID, QString iconPath)
{
    return BerthixAppIntent(SetCustomIcon{std::move(bundleID), std::move(iconPath)});
}

BerthixAppIntent BerthixAppIntent::resetCustomIcon(QString bundleID)
{
    return BerthixAppIntent(ResetCustomIcon{std::move(bundleID)});
}

BerthixAppIntent BerthixAppIntent::createProfile(QString name)
{
    return BerthixAppIntent(CreateProfile{std::move(name)});
}

BerthixAppIntent BerthixAppIntent::deleteProfile(QString name)
{
    return BerthixAppIntent(DeleteProfile{std::move(name)});
}

BerthixAppIntent BerthixAppIntent::switchProfile(QString name)
{
    return BerthixAppIntent(SwitchProfile{std::move(name)});
}

// The first argument goes into name and the second into newName; swapped arguments still build a
// valid intent.
BerthixAppIntent BerthixAppIntent::renameProfile(QString name, QString newName)
{
    return BerthixAppIntent(RenameProfile{std::move(name), std::move(newName)});
}

BerthixAppIntent BerthixAppIntent::setSearchQuery(QString text)
{
    return BerthixAppIntent(SetSearchQuery{std::move(text)});
}

BerthixAppIntent BerthixAppIntent::addScanPath(QString path)
{
    return BerthixAppIntent(AddScanPath{std::move(path)});
}

BerthixAppIntent BerthixAppIntent::removeScanPath(QString path)
{
    return BerthixAppIntent(RemoveScanPath{std::move(path)});
}

// This and the following cases carry no data, so each factory only picks the case.
BerthixAppIntent BerthixAppIntent::openAccount()
{
    return BerthixAppIntent(OpenAccount{});
}

BerthixAppIntent BerthixAppIntent::openSettings()
{
    return BerthixAppIntent(OpenSettings{});
}

BerthixAppIntent BerthixAppIntent::openFeedback()
{
    return BerthixAppIntent(OpenFeedback{});
}

BerthixAppIntent BerthixAppIntent::quit()
{
    return BerthixAppIntent(Quit{});
}

BerthixAppIntent BerthixAppIntent::beginEditing()
{
    return BerthixAppIntent(BeginEditing{});
}

BerthixAppIntent BerthixAppIntent::saveLayout()
{
    return BerthixAppIntent(SaveLayout{});
}

BerthixAppIntent BerthixAppIntent::cancelEditing()
{
    return BerthixAppIntent(CancelEditing{});
}

BerthixAppIntent BerthixAppIntent::openIconSettings()
{
    return BerthixAppIntent(OpenIconSettings{});
}

BerthixAppIntent BerthixAppIntent::openScanPaths()
{
    return BerthixAppIntent(OpenScanPaths{});
}

// Unlike deleteProfile, this case names no profile.
BerthixAppIntent BerthixAppIntent::deleteActiveProfile()
{
    return BerthixAppIntent(DeleteActiveProfile{});
}

BerthixAppIntent BerthixAppIntent::undoDeleteProfile()
{
    return BerthixAppIntent(UndoDeleteProfile{});
}

// Both the bundle ID and the icon path must compare equal under textEquals.
bool BerthixAppIntent::SetCustomIcon::operator==(const SetCustomIcon &other) const
{
    return textEquals(bundleID, other.bundleID) && textEquals(iconPath, other.iconPath);
}

bool BerthixAppIntent::ResetCustomIcon::operator==(const ResetCustomIcon &other) const
{
    return textEquals(bundleID, other.bundleID);
}

bool BerthixAppIntent::CreateProfile::operator==(const CreateProfile &other) const
{
    return textEquals(name, other.name);
}

bool BerthixAppIntent::DeleteProfile::operator==(const DeleteProfile &other) const
{
    return textEquals(name, other.name);
}

bool BerthixAppIntent::SwitchProfile::operator==(const SwitchProfile &other) const
{
    return textEquals(name, other.name);
}

// Both names must match in the same roles, so a rename from A to B differs from one from B to A.
bool BerthixAppIntent::RenameProfile::operator==(const RenameProfile &other) const
{
    return textEquals(name, other.name) && textEquals(newName, other.newName);
}

// Search texts are compared with textEquals too, like the names and paths around it.
bool BerthixAppIntent::SetSearchQuery::operator==(const SetSearchQuery &other) const
{
    return textEquals(text, other.text);
}

bool BerthixAppIntent::AddScanPath::operator==(const AddScanPath &other) const
{
    return textEquals(path, other.path);
}

bool BerthixAppIntent::RemoveScanPath::operator==(const RemoveScanPath &other) const
{
    return textEquals(path, other.path);
}
