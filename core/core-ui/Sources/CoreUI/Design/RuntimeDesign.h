#pragma once

#include <CoreUI/Design/LiveDesign.h>

// The live design: base tokens given once, and the snapshot resolved for the text-size centre's choice, which it
// re-resolves and publishes when the choice changes. Kept inside the kit; views reach it through QZUIDesign.
class QZRuntimeUIDesign final
{
public:
    static std::shared_ptr<QZRuntimeUIDesign> create(QZUIDesignTokens baseTokens, QZTextSizeCenter &textSizeCenter);

    // The base tokens with their fonts scaled for `textSize`; every other group kept.
    static QZUIDesignSnapshot resolve(const QZUIDesignTokens &baseTokens, QZTextSize textSize);

    const QZUIDesignTokens &baseTokens() const { return m_baseTokens; }
    QZUIDesignSnapshot snapshot() const { return m_publisher->snapshot(); }

    // Re-resolves for `textSize`; when its scale differs from the one in force, tells the observers and then
    // refreshes every open window.
    void apply(QZTextSize textSize);

    std::unique_ptr<QZUIDesignObservation> observe(bool deliverCurrent,
                                                   std::function<void(const QZUIDesignSnapshot &)> observer);

private:
    QZRuntimeUIDesign(QZUIDesignTokens baseTokens, QZUIDesignSnapshot initial);

    const QZUIDesignTokens m_baseTokens;
    const std::shared_ptr<PlatformAsync::SnapshotPublisher<QZUIDesignSnapshot>> m_publisher;
    std::unique_ptr<QZTextSizeObservation> m_textSizeObservation;
};
