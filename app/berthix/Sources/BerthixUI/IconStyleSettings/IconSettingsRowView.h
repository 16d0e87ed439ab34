#pragma once

#include <QtCore/QMap>
#include <QtWidgets/QWidget>

#include <PlatformAsync/TaskHandle.h>

#include <functional>
#include <optional>

#include <BerthixDomain/IconSettingsIntent.h>
#include <BerthixDomain/IconSettingsState.h>

#include "../DockStrip/DockImageProvider.h"
#include "IconSettingsRowPresentation.h"

class QHBoxLayout;
class QLabel;
class QZButton;
class QZSeparatorView;
class QZStatusBadge;
class QZTextLabel;

// One application of the icon list: its icon, name, status badge and bundle identifier, and the actions its status
// offers, each raising its intent with the application's bundle identifier; a hairline under it unless it is the
// last row. The list reuses rows as it scrolls: configuring a row with another item starts that item's icon load,
// and an icon that arrives for an earlier item, or for a row already dropped, is never shown. Main thread only.
class BerthixIconSettingsRowView final : public QWidget
{
public:
    explicit BerthixIconSettingsRowView(BerthixDockImageProvider imageProvider, QWidget *parent = nullptr);
    ~BerthixIconSettingsRowView() override;

    std::function<void(const BerthixIconSettingsIntent &)> onIntent;

    // Does nothing when all three equal what the row shows.
    void configure(const BerthixIconSettingsItem &item, bool hasGlobalStyle, bool showsSeparator);
    // Every text again in the language shown now.
    void refreshLocalization();

    const std::optional<BerthixIconSettingsItem> &item() const { return m_item; }
    QLabel *iconView() const { return m_iconView; }
    QZTextLabel *nameLabel() const { return m_nameLabel; }
    QZTextLabel *bundleLabel() const { return m_bundleLabel; }
    QZStatusBadge *statusBadge() const { return m_statusBadge; }
    QZSeparatorView *separator() const { return m_separator; }
    // The action buttons in view, left to right.
    QList<QZButton *> actionButtons() const;
    // Configurations that changed what the row shows.
    int configurationCount() const { return m_configurationCount; }

private:
    static QCoro::Task<void> loadIcon(QPointer<BerthixIconSettingsRowView> row, qint64 generation,
                                      BerthixDockImageProvider provider, BerthixDockApp app, QSize fitting,
                                      std::stop_token token);
    void render();
    void showActions(const QList<BerthixIconSettingsRows::Action> &actions);
    QZButton *actionButton(BerthixIconSettingsRows::Action action);
    void showPlaceholder();

    BerthixDockImageProvider m_imageProvider;
    std::optional<BerthixIconSettingsItem> m_item;
    bool m_hasGlobalStyle = false;
    QLabel *m_iconView;
    QZTextLabel *m_nameLabel;
    QZStatusBadge *m_statusBadge;
    QZTextLabel *m_bundleLabel;
    QHBoxLayout *m_actionBar;
    // Made when a status first needs them, then kept: a reused row only shows and hides its buttons.
    QMap<BerthixIconSettingsRows::Action, QZButton *> m_actionButtons;
    QList<BerthixIconSettingsRows::Action> m_shownActions;
    QZSeparatorView *m_separator;
    int m_iconSide = 0;
    qint64 m_iconGeneration = 0;
    int m_configurationCount = 0;
    std::optional<PlatformAsync::TaskHandle<void>> m_imageTask;
};
