#pragma once

#include <CoreUI/Components/ButtonRole.h>
#include <CoreUI/Components/StateAwareButton.h>

#include <optional>

class QZSpinningIndicator;

// A push button that shows the work it started: while busy it is disabled, may show another title, drops its symbol
// and spins a small indicator inside its leading edge, without changing its width; afterwards it gets back its title,
// symbol and enabled state. It tells assistive technology of these changes only while in a window.
class QZBusyButton final : public QZStateAwareButton
{
public:
    explicit QZBusyButton(const QString &title, QZButtonRole role = QZButtonRole::primary,
                          QZButtonSize size = QZButtonSize::standard, QWidget *parent = nullptr);
    QZBusyButton(const QString &title, const QString &systemSymbolName, QZButtonRole role = QZButtonRole::primary,
                 QZButtonSize size = QZButtonSize::standard, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    QZButtonRole role() const { return m_role; }

    // Enters, leaves or re-titles the busy state.
    void setBusy(bool busy, const std::optional<QString> &busyTitle = std::nullopt);
    // Changes the title shown when not busy; while busy, shows `busyTitle` if given, else keeps what is shown.
    void updateTitle(const QString &title, const std::optional<QString> &busyTitle = std::nullopt);
    // Changes the symbol shown when not busy; while busy it waits for the end of it.
    void update(const std::optional<QString> &systemSymbolName);
    using QWidget::update;

    QZSpinningIndicator *indicator() const { return m_indicator; }
    // Room for the indicator and its balance beside the title, busy or not, so the busy state never covers the title
    // nor changes the width for itself.
    QSize sizeHint() const override;
    QWidget *trailingBalanceView() const { return m_trailingBalanceView; }

protected:
    void buttonInteractionStateDidChange() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateBusyState();
    void placeIndicator();
    // The indicator's square and its distance from the edge, in the design in force.
    static QRect indicatorSlot();
    void showBusyTitle(const QString &busyTitle);
    void notifyTitleChange(const QString &previousTitle, bool alsoLayout);

    QZSpinningIndicator *m_indicator;
    QWidget *m_trailingBalanceView;
    QString m_restoredTitle;
    std::optional<QString> m_restoredSystemSymbolName;
    bool m_enabledBeforeBusy = true;
    QZButtonRole m_role = QZButtonRole::primary;
    bool m_busy = false;
};
