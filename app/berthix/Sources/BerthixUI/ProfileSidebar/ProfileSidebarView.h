#pragma once

#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "../DockStrip/DockImageProvider.h"
#include "ProfileCardSnapshot.h"

class BerthixProfileSidebarAddRowView;
class BerthixProfileSidebarRowView;
class QScrollArea;
class QVBoxLayout;

// The user's Dock profiles, one card each in the order given, then a row that adds one. The active profile's card
// is kept selected; choosing another card, a card's Rename or Delete, and the add row leave through the hooks and
// change nothing here until the next update, which selects the active card again whatever else it brings. Profiles
// are few: every card is a row widget, rebuilt only when their number changes and otherwise refreshed in place. Main
// thread only.
class BerthixProfileSidebarView final : public QWidget
{
public:
    explicit BerthixProfileSidebarView(QWidget *parent = nullptr);
    ~BerthixProfileSidebarView() override;

    std::function<void(const QString &)> onSwitchProfile;
    std::function<void(const QString &)> onRenameProfile;
    std::function<void(const QString &)> onDeleteProfile;
    std::function<void()> onAddProfile;

    // Also refreshes every card's miniature with it.
    void setImageProvider(BerthixDockImageProvider imageProvider);
    // Equal state redraws nothing; it only brings the selection back to the active card where a click moved it.
    void update(const QList<BerthixProfileCardSnapshot> &cards, const QString &activeProfile, bool isEnabled,
                bool areItemActionsEnabled, bool isAddProfileEnabled, const QSet<QString> &customIconBundleIDs);
    using QWidget::update;
    void refreshLocalization();

    QStringList presentedProfileNames() const;
    // The rows on screen, for hosts and tests.
    const QList<BerthixProfileSidebarRowView *> &rows() const { return m_rows; }
    BerthixProfileSidebarAddRowView *addRow() const { return m_addRow; }
    std::optional<qsizetype> selectedRow() const { return m_selectedRow; }
    // Rows made since the sidebar was built.
    int createdRowCount() const { return m_createdRowCount; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reloadRows();
    void configureProfileCell(qsizetype row);
    void configureProfileCellChrome(qsizetype row);
    void configureProfileCellPreview(qsizetype row);
    void updateVisibleAddCell();
    void updateRowHeights();
    void trackTableWidth();
    // The first card of the active name.
    std::optional<qsizetype> activeRow() const;
    void selectActiveProfile();
    void showFocusOnSelectedRow();
    void setSelectedRow(std::optional<qsizetype> row);
    // The user's choice of a row: the add row adds, another card switches.
    void choose(qsizetype row);

    QScrollArea *m_scrollArea;
    QWidget *m_table;
    QVBoxLayout *m_rowsLayout;
    QList<BerthixProfileSidebarRowView *> m_rows;
    BerthixProfileSidebarAddRowView *m_addRow;
    BerthixDockImageProvider m_imageProvider;
    QList<BerthixProfileCardSnapshot> m_snapshots;
    QString m_activeProfile;
    bool m_isInteractionEnabled = true;
    bool m_areItemActionsEnabled = true;
    bool m_isAddProfileEnabled = true;
    QSet<QString> m_customIconBundleIDs;
    std::optional<qsizetype> m_selectedRow;
    std::optional<double> m_lastTableWidth;
    int m_createdRowCount = 0;
};
