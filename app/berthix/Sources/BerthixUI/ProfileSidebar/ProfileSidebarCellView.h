#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <BerthixDomain/PreviewComposition.h>

#include "../DockStrip/DockImageProvider.h"
#include "ProfileCardSnapshot.h"

class BerthixDockPreviewView;
class QZActionPopoverController;
class QZIconButton;
class QZTextLabel;

// One profile card: the name, when the profile was created, a read-only miniature of its Dock, and an actions
// button whose popover renames or deletes it. Cards are reused for other profiles: every use applies the chrome and
// the miniature anew. Main thread only.
class BerthixProfileSidebarCellView final : public QWidget
{
public:
    explicit BerthixProfileSidebarCellView(QWidget *parent = nullptr);
    ~BerthixProfileSidebarCellView() override;

    // Called with the name of the profile the card shows when the action is chosen.
    std::function<void(const QString &)> onRename;
    std::function<void(const QString &)> onDelete;

    // A row's height while its width is unknown.
    static double rowHeight();
    // "Created …" in the application's language, or none without a date.
    static std::optional<QString> createdAtText(const std::optional<QZDate> &date);

    void updateChrome(const BerthixProfileCardSnapshot &snapshot, bool isEnabled, bool canRename, bool canDelete);
    void updatePreview(const BerthixProfileCardSnapshot &snapshot, const BerthixDockImageProvider &imageProvider,
                       const QSet<QString> &customIconBundleIDs);
    // The actions button's target: opens or closes the popover.
    void showActions();

    const QString &profileName() const { return m_profileName; }
    bool isProfileEnabled() const { return m_isProfileEnabled; }
    BerthixDockPreviewView *dockPreview() const { return m_dockPreview; }
    QZTextLabel *nameLabel() const { return m_nameLabel; }
    QZTextLabel *createdAtLabel() const { return m_createdAtLabel; }
    QZIconButton *actionButton() const { return m_actionButton; }
    QZActionPopoverController *actionPopover() const { return m_actionPopover; }
    double previewHeight() const { return m_previewHeight; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutParts();
    void updateTextAndActionAppearance();

    BerthixDockPreviewView *m_dockPreview;
    QZTextLabel *m_nameLabel;
    QZTextLabel *m_createdAtLabel;
    QZIconButton *m_actionButton;
    QZActionPopoverController *m_actionPopover;
    QString m_profileName;
    bool m_isProfileEnabled = true;
    double m_previewHeight = BerthixProfilePreviewLayoutPolicy::minimumHeight;
    // The layout the miniature shows and its items as composed from it.
    std::optional<QList<BerthixDockLayoutItem>> m_previewLayout;
    QList<BerthixDockPreviewItemSnapshot> m_previewItems;
};
