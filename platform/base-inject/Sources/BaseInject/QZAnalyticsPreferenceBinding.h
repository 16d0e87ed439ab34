#pragma once

#include <functional>

// The user's switch for sharing product usage data as a settings page sees it: how to read it now and how to store a
// new choice (on the main thread).
struct QZAnalyticsPreferenceBinding
{
    std::function<bool()> isEnabled;
    std::function<void(bool)> setEnabled;
};
