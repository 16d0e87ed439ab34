#pragma once

// The user's answer to the question what becomes of an edited Dock layout that was not saved.
enum class BerthixUnsavedChangesResolution { save, discard, returnToEditing };
