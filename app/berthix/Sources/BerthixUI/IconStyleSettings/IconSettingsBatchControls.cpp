// The batch controls of the icon settings page: the footer with restore-all, apply and close, the confirmation of a
// restore-all, the banner with its timed undo, and the blocking overlay while the page loads or a batch runs.

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Pages/WorkspacePageView.h>
#include <CoreUI/Presentation/AsyncDialog.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>

#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>

#include "IconSettingsBatchPresentation.h"
#include "IconSettingsSurfaceController.h"

using Key = BerthixL10n::Key;
namespace Presentation = BerthixIconSettingsBatchPresentation;

namespace {

// The shortest wait before the undo button goes, so a banner arriving just before its expiry still shows it briefly.
constexpr std::chrono::milliseconds minimumUndoWait{100};

// The number of managed items goes into the confirmation title.
QString restoreAllTitle(qint64 managedCount)
{
    return BerthixL10n::format(Key::iconSettingsRestoreAllConfirmationTitle, {QString::number(managedCount)});
}

} // namespace

void BerthixIconSettingsSurfaceController::rebuildFooter()
{
    // `m_footerMode` records the mode the current footer was built for, so the footer is rebuilt
    // only when the mode changes.
    if (m_footerMode == m_state.mode)
        return;
    m_footerMode = m_state.mode;
    // The footer is fixed once made: the buttons move out of the old one before it goes.
    for (QZButton *button : {m_primaryButton, m_restoreAllButton, m_closeButton}) {
        button->hide();
        button->setParent(m_footerHost);
    }
    delete m_footer;
    QList<QAbstractButton *> buttons;
    // The primary button belongs only to the global style mode. Close is always present, and
    // restore-all is passed separately.
    if (m_state.mode == BerthixIconSettingsMode::globalStyle)
        buttons.append(m_primaryButton);
    buttons.append(m_closeButton);
    m_footer = new QZActionFooterView(buttons, m_restoreAllButton);
    m_footer->setObjectName(QStringLiteral("Berthix.IconSettings.FooterRow"));
    // These buttons were hidden above, so they are shown again in the new footer.
    for (QAbstractButton *button : buttons)
        button->show();
    m_restoreAllButton->show();
    m_footerHost->layout()->addWidget(m_footer);
}

void BerthixIconSettingsSurfaceController::updateFooter()
{
    rebuildFooter();
    // In other modes the primary button is not in the footer, so there is nothing to update.
    if (m_state.mode != BerthixIconSettingsMode::globalStyle)
        return;
    const Presentation::PrimaryButton primary = Presentation::primaryButton(m_state);
    m_primaryButton->update(primary.title);
    m_primaryButton->setEnabled(primary.isEnabled);
}

void BerthixIconSettingsSurfaceController::updateBanner()
{
    // Each call drops the previous expiry timer, so only the current banner's deadline can hide
    // the undo button.
    delete m_undoExpiryTimer;
    m_undoExpiryTimer = nullptr;
    if (!m_state.banner) {
        m_banner->hide();
        m_bannerUndoButton->hide();
        return;
    }
    const BerthixIconSettingsBanner &banner = *m_state.banner;
    m_banner->update(
        {Presentation::bannerStyle(banner.tone), std::nullopt, BerthixUI::localizedText(banner.message), std::nullopt});
    m_banner->show();

    const QZDate now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    // Undo is hidden when the banner does not offer it, has no deadline, or its deadline has
    // already passed.
    if (!banner.offersUndo || !banner.undoExpiresAt || *banner.undoExpiresAt <= now) {
        m_bannerUndoButton->hide();
        return;
    }
    m_bannerUndoButton->show();
    m_undoExpiryTimer = new QTimer(this);
    m_undoExpiryTimer->setObjectName(QStringLiteral("Berthix.IconSettings.UndoExpiry"));
    m_undoExpiryTimer->setSingleShot(true);
    // Rounding up keeps the timer from firing before the deadline. For example, 2.3 ms left
    // becomes 3 ms, and the max below raises that to 100 ms.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*banner.undoExpiresAt - now);
    m_undoExpiryTimer->setInterval(std::max(remaining, minimumUndoWait));
    // When the timer fires, only the undo button goes; the banner stays.
    connect(m_undoExpiryTimer, &QTimer::timeout, m_bannerUndoButton, &QWidget::hide);
    m_undoExpiryTimer->start();
}

void BerthixIconSettingsSurfaceController::updateProgressOverlay()
{
    const std::optional<QZBlockingProgressOverlay::Content> content = Presentation::overlay(m_state);
    // The overlay is created on first use and kept, so a later call can dismiss it.
    if (!m_processingOverlay)
        m_processingOverlay = new QZBlockingProgressOverlay;
    if (!content) {
        m_processingOverlay->dismiss();
        return;
    }
    std::function<void()> onCancel;
    // Cancel is offered only while a batch is processing and the page is not loading. Rolling
    // back, cancelling and loading have no cancel action.
    if (std::holds_alternative<BerthixIconBatchState::Processing>(m_state.batchState.value()) && !m_state.isLoading)
        onCancel = [self = QPointer<BerthixIconSettingsSurfaceController>(this)] {
            if (self)
                self->send(BerthixIconSettingsIntent::cancelBatch());
        };
    m_processingOverlay->show(m_pageBody, *content, std::move(onCancel));
}

void BerthixIconSettingsSurfaceController::primaryClicked()
{
    send(BerthixIconSettingsIntent::applySelectedStyle());
}

void BerthixIconSettingsSurfaceController::undoClicked()
{
    send(BerthixIconSettingsIntent::undoRestoreAll());
}

void BerthixIconSettingsSurfaceController::restoreAllClicked()
{
    // The confirmation runs as a detached coroutine that holds a guarded pointer, so the click
    // handler returns at once.
    PlatformAsync::spawn([self = QPointer<BerthixIconSettingsSurfaceController>(this)](std::stop_token) {
        return restoreAllAfterConfirmation(self);
    });
}

QCoro::Task<void> BerthixIconSettingsSurfaceController::restoreAllAfterConfirmation(
    QPointer<BerthixIconSettingsSurfaceController> self)
{
    // Without a presenting window no dialog is shown and nothing is restored.
    QWidget *window = self ? self->presentingWindow() : nullptr;
    if (!window)
        co_return;
    // The count in the title is read when the dialog opens.
    QCoro::Task<bool> asking =
        QZAsyncDialog::confirm(restoreAllTitle(self->m_state.scope.managedCount),
                               BerthixL10n::text(Key::iconSettingsRestoreAllConfirmationMessage),
                               BerthixL10n::text(Key::iconSettingsRestoreAll), BerthixL10n::text(Key::commonCancel),
                               window, QZAsyncDialogStyle::warning, true);
    const bool confirmed = co_await std::move(asking);
    // `self` is checked again after the wait, because the controller may have been destroyed while
    // the dialog was open.
    if (confirmed && self)
        self->send(BerthixIconSettingsIntent::restoreAllSystemIcons());
}
