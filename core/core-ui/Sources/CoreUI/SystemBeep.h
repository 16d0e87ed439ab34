#pragma once

#include <functional>

// The sound of a refused key press or click. Views never call the platform's beep themselves, so that tests can
// hear every refusal through one hook. Main thread only.
namespace QZSystemBeep {

// Plays the refusal sound: the installed hook, else the platform's beep.
void play();

// Installs `hook` in place of the platform's beep (an empty one restores it) and returns the hook it replaces.
std::function<void()> replaceHook(std::function<void()> hook);

} // namespace QZSystemBeep

namespace CorvaneCoreUI {

// Replaces the refusal sound for its lifetime, then puts the previous hook back.
class ScopedBeepHook
{
public:
    explicit ScopedBeepHook(std::function<void()> hook)
        : m_previous(QZSystemBeep::replaceHook(std::move(hook)))
    {
    }
    ~ScopedBeepHook() { QZSystemBeep::replaceHook(std::move(m_previous)); }
    ScopedBeepHook(const ScopedBeepHook &) = delete;
    ScopedBeepHook &operator=(const ScopedBeepHook &) = delete;

private:
    std::function<void()> m_previous;
};

} // namespace CorvaneCoreUI
