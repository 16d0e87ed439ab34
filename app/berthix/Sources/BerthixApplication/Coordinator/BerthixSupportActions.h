#pragma once

#include <functional>

class QWidget;

// What the host hands the application layer for the user's support actions. Each closure runs on the main thread.
struct BerthixSupportActions
{
    std::function<void()> openAccount = [] {};
    std::function<void()> openFeedback = [] {};
    std::function<void()> openSettings = [] {};
    std::function<void()> exportDiagnostics = [] {};
    std::function<void()> openDebugConsole = [] {};
    std::function<QWidget *()> supportWindow = [] { return nullptr; };
    std::function<bool()> isApplicationUsageBlocked = [] { return false; };
};
