/*
 * Keeps the design in force for the process and for each thread, and passes its changes on to
 * observers. prepareCoreUIDesign installs a live design under a mutex and links it to a
 * process-wide relay publisher. Reads go through installedDesign, which prefers the calling
 * thread's scoped design. Observers attach to the relay rather than to a design, so later installs
 * still reach them. ScopedCoreUIDesign nests thread-local overrides as a stack through each
 * scope's previous pointer.
 */
#include "LiveDesign.h"

#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/RuntimeDesign.h>

#include <variant>

namespace {

// What is in force: nothing, a live design, or fixed tokens.
using InstalledDesign = std::variant<std::monostate, std::shared_ptr<QZRuntimeUIDesign>, QZUIDesignTokens>;

struct ProcessDesign
{
    std::mutex lock;
    InstalledDesign design;
    // Observers of the process's design hear it through this relay, so they outlive any one installed design.
    std::shared_ptr<PlatformAsync::SnapshotPublisher<QZUIDesignSnapshot>> relay =
        PlatformAsync::SnapshotPublisher<QZUIDesignSnapshot>::create({QZUIDesignTokens::system(), 1.0});
    // The installed live design's observation that forwards its snapshots into the relay;
    // replacing it stops the earlier design from publishing.
    std::unique_ptr<QZUIDesignObservation> relayedDesign;
};

// Never destroyed: views may still read the design while the process exits.
ProcessDesign &processDesign()
{
    static auto *const design = new ProcessDesign;
    return *design;
}

// A scoped design of the calling thread, in force over the process-wide one.
thread_local const InstalledDesign *scopedDesign = nullptr;

InstalledDesign installedDesign()
{
    // Scoped designs are thread-local and need no lock.
    if (scopedDesign)
        return *scopedDesign;
    ProcessDesign &process = processDesign();
    const std::lock_guard guard(process.lock);
    // Returns a copy, so a live design stays alive through the caller's shared pointer even if
    // another install replaces it meanwhile.
    return process.design;
}

std::shared_ptr<QZRuntimeUIDesign> liveDesign()
{
    const InstalledDesign design = installedDesign();
    if (const auto *live = std::get_if<std::shared_ptr<QZRuntimeUIDesign>>(&design))
        return *live;
    return nullptr;
}

} // namespace

namespace QZUIDesign {

QZUIDesignTokens current()
{
    const InstalledDesign design = installedDesign();
    if (const auto *live = std::get_if<std::shared_ptr<QZRuntimeUIDesign>>(&design))
        return (*live)->snapshot().tokens;
    if (const auto *fixed = std::get_if<QZUIDesignTokens>(&design))
        return *fixed;
    return QZUIDesignTokens::system();
}

qreal currentTextScale()
{
    const std::shared_ptr<QZRuntimeUIDesign> live = liveDesign();
    return live ? live->snapshot().textScale : 1.0;
}

QFont baseFont(const QFont &font)
{
    const std::shared_ptr<QZRuntimeUIDesign> live = liveDesign();
    if (!live)
        return font;
    const QZUIDesignSnapshot snapshot = live->snapshot();
    const QZTypographyTokens &base = live->baseTokens().typography();
    if (std::optional<QFont> match = base.baseFont(font, snapshot.tokens.typography()))
        return *match;
    // When no base typography matches, the scale is divided out: at a text scale of 1.25, a size
    // of 15 is read back as 12.
    return CorvaneCoreUI::qzScaled(font, 1.0 / snapshot.textScale);
}

std::unique_ptr<QZUIDesignObservation> observe(bool deliverCurrent,
                                               std::function<void(const QZUIDesignSnapshot &)> observer)
{
    if (scopedDesign) {
        if (const auto *live = std::get_if<std::shared_ptr<QZRuntimeUIDesign>>(scopedDesign))
            return (*live)->observe(deliverCurrent, std::move(observer));
        if (deliverCurrent)
            observer({current(), currentTextScale()});
        // Fixed scoped tokens never change, so an observation built over nullptr is handed back.
        return std::make_unique<QZUIDesignObservation>(nullptr);
    }
    // The relay starts at system tokens and scale 1.0, so the first delivery asks current() and
    // reflects what reads return now.
    std::unique_ptr<QZUIDesignObservation> observation = processDesign().relay->observe(false, observer);
    if (deliverCurrent)
        observer({current(), currentTextScale()});
    return observation;
}

} // namespace QZUIDesign

void prepareCoreUIDesign(QZUIDesignTokens tokens, QZTextSizeCenter &textSizeCenter)
{
    const std::shared_ptr<QZRuntimeUIDesign> live = QZRuntimeUIDesign::create(std::move(tokens), textSizeCenter);
    InstalledDesign design = live;
    ProcessDesign &process = processDesign();
    std::unique_ptr<QZUIDesignObservation> relayed =
        live->observe(false, [relay = process.relay](const QZUIDesignSnapshot &snapshot) { relay->publish(snapshot); });
    {
        const std::lock_guard guard(process.lock);
        std::swap(process.design, design);
        std::swap(process.relayedDesign, relayed);
    }
    // The replaced design and its relay, if any, are released here, outside the lock; views bound to the design before
    // now take the new one.
    relayed.reset();
    // Open windows are laid out again only when publish reports true.
    if (process.relay->publish(live->snapshot()))
        QZUIDesignRefreshCoordinator::refreshOpenWindows();
}

namespace CorvaneCoreUI {

struct ScopedCoreUIDesign::Scope
{
    InstalledDesign design;
    const InstalledDesign *previous;
};

// Scopes nest on one thread as a stack: each keeps the pointer it replaced, and its destructor
// restores that pointer. Scopes must therefore end in reverse order, on the thread that opened
// them.
ScopedCoreUIDesign::ScopedCoreUIDesign(QZUIDesignTokens fixedTokens)
    : m_scope(new Scope{std::move(fixedTokens), scopedDesign})
{
    scopedDesign = &m_scope->design;
}

ScopedCoreUIDesign::ScopedCoreUIDesign(QZUIDesignTokens tokens, QZTextSizeCenter &textSizeCenter)
    : m_scope(new Scope{QZRuntimeUIDesign::create(std::move(tokens), textSizeCenter), scopedDesign})
{
    scopedDesign = &m_scope->design;
}

ScopedCoreUIDesign::~ScopedCoreUIDesign()
{
    scopedDesign = m_scope->previous;
}

} // namespace CorvaneCoreUI
