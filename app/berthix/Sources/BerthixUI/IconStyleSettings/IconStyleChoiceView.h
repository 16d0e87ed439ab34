#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <PlatformAsync/TaskHandle.h>

#include <array>
#include <functional>
#include <optional>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/IconStyle.h>

#include "../DockStrip/DockImageProvider.h"
#include "StylePreviewImageAsset.h"

class QLabel;
class QZChoiceCardView;
class QZStatusBadge;
class QZTextLabel;

// One style of the gallery: a selectable card with the style's name, a badge while it is the applied style, and up
// to six of the user's applications drawn in it. Samples come from the shared preview store, else from the
// renderer (and are stored), else the application's own icon is shown. Only the newest sample set ever draws: a
// result that arrives after the set changed is dropped and its task ends. Main thread only.
class BerthixIconStyleChoiceView final : public QWidget
{
public:
    static constexpr int sampleSlotCount = 6;

    explicit BerthixIconStyleChoiceView(BerthixIconStyleID style, QWidget *parent = nullptr);
    ~BerthixIconStyleChoiceView() override;

    // Called with the card's style when the user chooses the card.
    std::function<void(BerthixIconStyleID)> onSelectStyle;

    // Renders samples again only when the first six sample applications' keys change.
    void update(bool isSelected, bool isApplied, const QList<BerthixDockApp> &sampleApps,
                BerthixDockImageProvider imageProvider, BerthixStylePreviewRenderer previewRenderer);
    using QWidget::update;
    // The style's name and the badge's word in the language shown now.
    void refreshLocalization();

    BerthixIconStyleID style() const { return m_style; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZStatusBadge *appliedBadge() const { return m_appliedBadge; }
    QZChoiceCardView *choiceCard() const { return m_choiceCard; }
    QLabel *sampleSlot(int index) const { return m_icons.at(std::size_t(index)); }
    qint64 generation() const { return m_generation; }
    const QStringList &sampleKeys() const { return m_sampleKeys; }

private:
    struct Sampling;
    static QCoro::Task<void> renderSamples(Sampling sampling, std::stop_token token);
    bool isCurrent(qint64 generation) const { return m_generation == generation; }
    void show(int slot, const QImage &image);

    const BerthixIconStyleID m_style;
    QZTextLabel *m_titleLabel;
    QZStatusBadge *m_appliedBadge;
    std::array<QLabel *, sampleSlotCount> m_icons{};
    QZChoiceCardView *m_choiceCard;
    int m_iconSide = 0;
    qint64 m_generation = 0;
    QStringList m_sampleKeys;
    std::optional<PlatformAsync::TaskHandle<void>> m_renderTask;
};
