/*
 * Builds one gallery card for a style and fills its six sample slots in a background task. The
 * constructor lays out a title and badge above two rows of three fixed-size icon labels, wraps
 * them in a choice card, and forwards the card's selection with the style. update refreshes
 * selection and badge on every call. It starts a new sampling only when the ordered list of
 * preview keys changes: it bumps the generation, cancels the running task and spawns renderSamples
 * with a Sampling snapshot, which draws through show.
 */
#include "IconStyleChoiceView.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ChoiceCardView.h>
#include <CoreUI/Content/StatusBadge.h>
#include <CoreUI/Design/LiveDesign.h>

#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/StylePresentation.h>

#include "IconSettingsPreviewImageStore.h"

// Everything the task needs, copied when it is spawned, so the task reaches the card only through
// the guarded pointer.
struct BerthixIconStyleChoiceView::Sampling
{
    QPointer<BerthixIconStyleChoiceView> card;
    qint64 generation;
    QList<BerthixDockApp> apps;
    BerthixIconStyleID style;
    BerthixStylePreviewRenderer previewRenderer;
    BerthixDockImageProvider imageProvider;
    // Target pixel size for decoding: the icon side times the device pixel ratio, rounded up; side
    // 27 at ratio 1.5 gives 41 by 41 (40.5 up).
    QSize fitting;
};

BerthixIconStyleChoiceView::BerthixIconStyleChoiceView(BerthixIconStyleID style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
{
    const QZUIDesignTokens design = QZUIDesign::current();
    const int tight = qRound(design.atom().layout.tight);
    m_iconSide = qRound(design.atom().symbol.prominent);

    m_titleLabel = new QZTextLabel(
        QString(), design.atom().text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium),
        Qt::AlignLeading, 1);
    m_titleLabel->setObjectName(QStringLiteral("Berthix.IconSettings.StyleTitle"));
    // An ignored width lets a long title shrink into the header instead of widening the card.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_appliedBadge = new QZStatusBadge(QString(), QZStatusTone::success);
    // Runs before the height is taken below, so the badge already carries its word when its size
    // hint is measured.
    refreshLocalization();
    // Every card's header is as tall as the badge, shown or not, so the cards of a row line up.
    m_titleLabel->setMinimumHeight(m_appliedBadge->sizeHint().height());

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tight);
    auto *header = new QHBoxLayout;
    header->setSpacing(tight);
    header->addWidget(m_titleLabel, 1);
    header->addWidget(m_appliedBadge, 0, Qt::AlignVCenter);
    column->addLayout(header);
    // The six slots fill row by row, so row 1, position 2 lands in slot 5. A stretch before each
    // icon and one after the last spread the icons evenly.
    for (int row = 0; row < 2; ++row) {
        auto *sampleRow = new QHBoxLayout;
        sampleRow->setSpacing(tight);
        for (int position = 0; position < 3; ++position) {
            auto *icon = new QLabel;
            icon->setFixedSize(m_iconSide, m_iconSide);
            icon->setAlignment(Qt::AlignCenter);
            icon->setObjectName(QStringLiteral("Berthix.IconSettings.StyleSample"));
            m_icons.at(std::size_t(row * 3 + position)) = icon;
            sampleRow->addStretch(1);
            sampleRow->addWidget(icon);
        }
        sampleRow->addStretch(1);
        column->addLayout(sampleRow);
    }

    m_choiceCard = new QZChoiceCardView(content, BerthixUI::displayTitle(style), QZChoiceCardDensity::compact);
    m_choiceCard->setObjectName(QStringLiteral("Berthix.IconSettings.StyleCard.") + toRaw(style));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_choiceCard);

    // The callback lives in the choice card and may outlive this view, so it checks the guarded
    // pointer first.
    QPointer<BerthixIconStyleChoiceView> self(this);
    m_choiceCard->onSelect = [self] {
        if (self && self->onSelectStyle)
            self->onSelectStyle(self->m_style);
    };
}

BerthixIconStyleChoiceView::~BerthixIconStyleChoiceView()
{
    if (m_renderTask)
        m_renderTask->cancel();
}

void BerthixIconStyleChoiceView::refreshLocalization()
{
    m_titleLabel->setText(BerthixUI::displayTitle(m_style));
    m_appliedBadge->update(BerthixL10n::text(BerthixL10n::Key::iconSettingsAppliedBadge), QZStatusTone::success);
}

void BerthixIconStyleChoiceView::update(bool isSelected, bool isApplied, const QList<BerthixDockApp> &sampleApps,
                                        BerthixDockImageProvider imageProvider,
                                        BerthixStylePreviewRenderer previewRenderer)
{
    m_choiceCard->update(isSelected, true, BerthixUI::displayTitle(m_style));
    m_appliedBadge->setVisible(isApplied);
    m_appliedBadge->update(BerthixL10n::text(BerthixL10n::Key::iconSettingsAppliedBadge), QZStatusTone::success);

    // At most the first six applications. With four applications there are four keys, and slots 4
    // and 5 are hidden below.
    const QList<BerthixDockApp> shown = sampleApps.mid(0, sampleSlotCount);
    QStringList keys;
    for (const BerthixDockApp &app : shown)
        keys.append(BerthixIconSettingsPreview::key(m_style, app));
    for (int slot = 0; slot < sampleSlotCount; ++slot)
        m_icons.at(std::size_t(slot))->setVisible(slot < keys.size());
    // Selection, badge and slot visibility are already refreshed, so equal samples keep the
    // running or finished sampling. The comparison is ordered: the same apps in another order
    // start a new sampling.
    if (keys == m_sampleKeys)
        return;

    m_sampleKeys = keys;
    // Every older task now holds a stale generation, so its next check ends it even before its
    // cancellation takes effect.
    ++m_generation;
    if (m_renderTask)
        m_renderTask->cancel();
    const qreal ratio = devicePixelRatioF();
    Sampling sampling{this,
                      m_generation,
                      shown,
                      m_style,
                      std::move(previewRenderer),
                      std::move(imageProvider),
                      QSize(qCeil(m_iconSide * ratio), qCeil(m_iconSide * ratio))};
    m_renderTask = PlatformAsync::spawn(
        [sampling = std::move(sampling)](std::stop_token token) { return renderSamples(sampling, std::move(token)); });
}

void BerthixIconStyleChoiceView::show(int slot, const QImage &image)
{
    QLabel *icon = m_icons.at(std::size_t(slot));
    // A null image, as from a failed decode, empties the slot rather than leaving an older sample
    // there.
    if (image.isNull()) {
        icon->clear();
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    const qreal ratio = devicePixelRatioF();
    // Scales into physical pixels keeping proportions, then tags the ratio. At side 32 and ratio
    // 2, a 256 by 128 image becomes 64 by 32 pixels, drawn as 32 by 16 and centred.
    pixmap = pixmap.scaled(QSize(qCeil(m_iconSide * ratio), qCeil(m_iconSide * ratio)), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    icon->setPixmap(pixmap);
}

QCoro::Task<void> BerthixIconStyleChoiceView::renderSamples(Sampling sampling, std::stop_token token)
{
    BerthixIconSettingsPreviewImageStore &store = BerthixIconSettingsPreviewImageStore::shared();
    // True only while no stop was requested, the card still exists and its generation is still the
    // one this task was spawned for.
    const auto current = [&] {
        return !token.stop_requested() && sampling.card && sampling.card->isCurrent(sampling.generation);
    };
    // Slots fill one at a time in order; each tries the shared store, then the renderer, then the
    // app's own icon.
    for (int slot = 0; slot < sampling.apps.size(); ++slot) {
        if (!current())
            co_return;
        const BerthixDockApp &app = sampling.apps.at(slot);
        const QString key = BerthixIconSettingsPreview::key(sampling.style, app);

        if (const std::optional<QByteArray> stored = store.data(key)) {
            QCoro::Task<std::optional<QImage>> decoding = BerthixDockIconImages::decode(*stored, sampling.fitting);
            const std::optional<QImage> image = co_await std::move(decoding);
            if (!current())
                co_return;
            sampling.card->show(slot, image.value_or(QImage()));
            continue;
        }

        std::shared_ptr<const BerthixStylePreviewImageAsset> asset;
        if (sampling.previewRenderer) {
            QCoro::Task<std::shared_ptr<const BerthixStylePreviewImageAsset>> rendering =
                sampling.previewRenderer(sampling.style, app);
            asset = co_await std::move(rendering);
        }
        // A stale answer ends the task here: the newer sample set has a task of its own.
        if (!current())
            co_return;
        // Drawn at once, then encoded as PNG for the shared store. The store write comes after the
        // await with no generation check, and a failed encoding only skips the write.
        if (asset && !asset->image().isNull()) {
            sampling.card->show(slot, asset->image());
            QCoro::Task<std::optional<QByteArray>> encoding = BerthixDockIconImages::encodePng(asset->image());
            if (const std::optional<QByteArray> png = co_await std::move(encoding))
                store.store(*png, key);
            continue;
        }

        // With no usable rendering and no provider, the slot is left as it was.
        if (!sampling.imageProvider)
            continue;
        QCoro::Task<std::optional<QByteArray>> loading = sampling.imageProvider(app);
        const std::optional<QByteArray> data = co_await std::move(loading);
        if (!current())
            co_return;
        if (!data)
            continue;
        QCoro::Task<std::optional<QImage>> decoding = BerthixDockIconImages::decode(*data, sampling.fitting);
        const std::optional<QImage> image = co_await std::move(decoding);
        if (!current())
            co_return;
        sampling.card->show(slot, image.value_or(QImage()));
    }
}
