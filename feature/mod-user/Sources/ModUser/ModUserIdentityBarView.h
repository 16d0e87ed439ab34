#pragma once

#include <CoreUI/Components/SelectableSurfaceView.h>
#include <ModUser/ModUserAvatarLoader.h>
#include <ModUser/ModUserIdentityActionDescriptor.h>
#include <ModUser/ModUserIdentityPresentation.h>
#include <PlatformAsync/TaskHandle.h>

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QZActionPopoverController;
class QZIdentitySummaryView;

// The main window's identity bar: avatar, title, status line and a chevron; activating it opens a popover of the
// owner's identity actions, and a chosen action's id goes back to the owner. The account picture is fetched through
// the avatar loader and kept in the shared bounded cache; a newer presentation abandons a fetch still running.
// Main thread only.
class ModUserIdentityBarView final : public QZSelectableSurfaceView
{
public:
    // The bar's height.
    static constexpr int height = 68;

    ModUserIdentityBarView(std::vector<ModUserIdentityActionDescriptor> actions, const QString &accessibilityLabel,
                           const QString &accessibilityHelp, const QString &accessibilityIdentifierPrefix,
                           std::function<void(const QString &)> onAction, ModUserAvatarLoader avatarLoader);
    ~ModUserIdentityBarView() override;

    // Shows a new presentation; an equal one changes nothing.
    void update(const ModUserIdentityPresentation &presentation);
    using QWidget::update;
    // After a change of language: the tooltip, the help, the popover's titles and the presentation again.
    void refreshLocalization(const QString &accessibilityLabel, const QString &accessibilityHelp);

    const ModUserIdentityPresentation &presentation() const { return m_presentation; }
    QZIdentitySummaryView *identitySummaryView() const { return m_identitySummaryView; }
    QZActionPopoverController *actionPopover() const { return m_actionPopover; }
    // The running picture fetch, if any.
    const std::optional<PlatformAsync::TaskHandle<void>> &avatarTask() const { return m_avatarTask; }

    QSize sizeHint() const override;

protected:
    void selectableSurfaceStateDidChange(const QZSelectableSurfaceState &state) override;
    void paintSurface(QPainter &painter) override;
    QPainterPath focusRingPath() const override;
    void changeEvent(QEvent *event) override;

private:
    void updateAppearance();
    void renderChevron();
    void refreshPresentation();
    void rebuildPopoverItems();
    void updateAvatar(const std::optional<QUrl> &url);
    QPainterPath highlightPath() const;
    static QCoro::Task<void> fetchAvatar(QPointer<ModUserIdentityBarView> self, ModUserAvatarLoader loader, QUrl url,
                                         std::stop_token token);

    const std::vector<ModUserIdentityActionDescriptor> m_actions;
    const QString m_accessibilityIdentifierPrefix;
    const std::function<void(const QString &)> m_onAction;
    const ModUserAvatarLoader m_avatarLoader;
    QLabel *m_chevronIcon;
    QZIdentitySummaryView *m_identitySummaryView = nullptr;
    QZActionPopoverController *m_actionPopover;
    ModUserIdentityPresentation m_presentation;
    std::optional<QUrl> m_representedAvatarURL;
    std::optional<PlatformAsync::TaskHandle<void>> m_avatarTask;
};
