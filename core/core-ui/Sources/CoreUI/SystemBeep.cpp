#include "SystemBeep.h"

#include <QApplication>

namespace {

std::function<void()> &installedHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

namespace QZSystemBeep {

void play()
{
    // A copy, so that a hook may replace itself while it runs.
    if (const std::function<void()> hook = installedHook())
        hook();
    else
        QApplication::beep();
}

std::function<void()> replaceHook(std::function<void()> hook)
{
    return std::exchange(installedHook(), std::move(hook));
}

} // namespace QZSystemBeep
