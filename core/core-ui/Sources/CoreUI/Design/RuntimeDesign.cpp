/*
 * Builds the live design from base tokens and a text-size centre. The first snapshot is resolved
 * from the centre's current size, and each later size change is re-resolved and republished
 * through a snapshot publisher. Observers of the design hear only when the font scale changes, and
 * open windows are refreshed after they have run.
 */
#include "RuntimeDesign.h"

#include <CoreUI/Design/DynamicFonts.h>

std::shared_ptr<QZRuntimeUIDesign> QZRuntimeUIDesign::create(QZUIDesignTokens baseTokens,
                                                             QZTextSizeCenter &textSizeCenter)
{
    // The current size is resolved here, so the observation below is made with deliverCurrent
    // false and does not resolve it a second time.
    QZUIDesignSnapshot initial = resolve(baseTokens, textSizeCenter.snapshot().selectedTextSize);
    std::shared_ptr<QZRuntimeUIDesign> design(new QZRuntimeUIDesign(std::move(baseTokens), std::move(initial)));
    // The observer holds only a weak pointer, so the centre's registration does not keep the
    // design alive. A change arriving after the design is gone is ignored, and destroying the
    // design cancels the observation with it.
    design->m_textSizeObservation =
        textSizeCenter.observe(false, [weakDesign = std::weak_ptr(design)](const QZTextSizeSnapshot &snapshot) {
            if (const std::shared_ptr<QZRuntimeUIDesign> live = weakDesign.lock())
                live->apply(snapshot.selectedTextSize);
        });
    return design;
}

QZRuntimeUIDesign::QZRuntimeUIDesign(QZUIDesignTokens baseTokens, QZUIDesignSnapshot initial)
    : m_baseTokens(std::move(baseTokens))
    , m_publisher(PlatformAsync::SnapshotPublisher<QZUIDesignSnapshot>::create(std::move(initial)))
{
}

QZUIDesignSnapshot QZRuntimeUIDesign::resolve(const QZUIDesignTokens &baseTokens, QZTextSize textSize)
{
    const qreal scale = textScale(textSize);
    return {baseTokens.replacing(baseTokens.typography().scaled(scale)), scale};
}

void QZRuntimeUIDesign::apply(QZTextSize textSize)
{
    // Only the scale decides: a resolved snapshot with the same textScale as the stored one is
    // neither stored nor published. Because publish runs observers synchronously, they have all
    // finished before the windows are refreshed.
    const bool changed = m_publisher->publish(resolve(m_baseTokens, textSize),
                                              [](const QZUIDesignSnapshot &stored, const QZUIDesignSnapshot &next) {
                                                  return stored.textScale != next.textScale;
                                              });
    if (changed)
        QZUIDesignRefreshCoordinator::refreshOpenWindows();
}

std::unique_ptr<QZUIDesignObservation> QZRuntimeUIDesign::observe(
    bool deliverCurrent, std::function<void(const QZUIDesignSnapshot &)> observer)
{
    return m_publisher->observe(deliverCurrent, std::move(observer));
}
