#pragma once

#include <CoreUI/Design/DesignTokens.h>
#include <CoreUI/Design/TextSize.h>
#include <PlatformAsync/Observation.h>

// The design in force, resolved for the text size.
struct QZUIDesignSnapshot
{
    QZUIDesignTokens tokens;
    qreal textScale = 1.0;
    bool operator==(const QZUIDesignSnapshot &) const = default;
};

using QZUIDesignObservation = PlatformAsync::Observation;

// The one place every view reads its design from. The host installs a live design once at start-up; without one, the
// default tokens are answered. Reads are safe from any thread.
namespace QZUIDesign {

// The tokens in force: the live design's, resolved for the text size; else fixed tokens of a scoped design; else
// `QZUIDesignTokens::system()`, built afresh.
QZUIDesignTokens current();

// The live design's text scale, else 1.0.
qreal currentTextScale();

// The unscaled font from which `font`, taken from the tokens in force, was resolved.
QFont baseFont(const QFont &font);

// Registers `observer` for design changes; with `deliverCurrent` it is called once before this returns. An observer
// follows the process's design across installs: a design installed later reaches it as a change too. Under a scoped
// design it follows that design while the scope lasts.
std::unique_ptr<QZUIDesignObservation> observe(bool deliverCurrent,
                                               std::function<void(const QZUIDesignSnapshot &)> observer);

} // namespace QZUIDesign

// Installs, for the whole process, a live design over `tokens` that follows the text-size centre's choice. Installing
// again replaces the design in force.
void prepareCoreUIDesign(QZUIDesignTokens tokens, QZTextSizeCenter &textSizeCenter = QZTextSizeCenter::shared());

namespace CorvaneCoreUI {

// Puts a design in force on the calling thread for the scope's lifetime, then restores the one before.
class ScopedCoreUIDesign
{
public:
    // Fixed tokens: answered as they are, never resolved for the text size.
    explicit ScopedCoreUIDesign(QZUIDesignTokens fixedTokens);
    // A new live design over the tokens, following the centre while the scope lasts.
    ScopedCoreUIDesign(QZUIDesignTokens tokens, QZTextSizeCenter &textSizeCenter);
    ~ScopedCoreUIDesign();

    ScopedCoreUIDesign(const ScopedCoreUIDesign &) = delete;
    ScopedCoreUIDesign &operator=(const ScopedCoreUIDesign &) = delete;

private:
    struct Scope;
    std::unique_ptr<Scope> m_scope;
};

} // namespace CorvaneCoreUI

// Runs `operation` with the fixed tokens in force and answers its value; its exception passes through.
template<typename Operation>
decltype(auto) withCoreUIDesign(QZUIDesignTokens tokens, Operation &&operation)
{
    const CorvaneCoreUI::ScopedCoreUIDesign scope(std::move(tokens));
    return std::forward<Operation>(operation)();
}

// Runs `operation` with a new live design over the tokens and the centre in force.
template<typename Operation>
decltype(auto) withCoreUIDesign(QZUIDesignTokens tokens, QZTextSizeCenter &textSizeCenter, Operation &&operation)
{
    const CorvaneCoreUI::ScopedCoreUIDesign scope(std::move(tokens), textSizeCenter);
    return std::forward<Operation>(operation)();
}
