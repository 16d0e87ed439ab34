#pragma once

// Which of the main window's menu commands the application layer may enable now.
struct BerthixMainWindowCommandAvailability
{
    bool canCreateProfile = false;
    bool canDeleteProfile = false;
    bool canRenameProfile = false;
    bool canEditLayout = false;
    bool canCancelEditing = false;
    bool canOpenIconStyle = false;

    bool operator==(const BerthixMainWindowCommandAvailability &) const = default;
};
