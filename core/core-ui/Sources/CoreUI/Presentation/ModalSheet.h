#pragma once

#include <QDialog>

#include <CoreUI/Components/RootSurfaceView.h>

#include <functional>
#include <optional>

class QAbstractButton;
class QZSpinningIndicator;
class QZMessageView;
class QVBoxLayout;

namespace CorvaneCoreUI {

// The window of a sheet: a window-modal dialog whose own key handling and closing are off. A request to close it
// (its close button, the window manager) is only passed on; the presenter decides and ends it itself. A rejection by
// code outside the presenter (the application ending every open question, for one) is passed on too, and ends the
// sheet whatever its dismiss policy.
class ModalSheetWindow final : public QDialog
{
public:
    ModalSheetWindow(QWidget *hostWindow, bool isClosable);

    std::function<void()> onCloseRequest;
    std::function<void()> onReject;

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// What a sheet shows: its title and detail, the caller's view, and a footer of buttons led by a spinning indicator
// (without buttons, the indicator alone, centred). Painted in the elevated background.
class ModalSheetContentView final : public QZRootSurfaceView
{
public:
    ModalSheetContentView(const QString &title, const std::optional<QString> &detail, QWidget *contentView,
                          QList<QAbstractButton *> actionButtons, QWidget *parent = nullptr);

    // While working: the indicator spins and `detail`, when given, replaces the configured detail.
    void updateWorking(bool working, const std::optional<QString> &detail);

    // The height the content wants at `width`.
    int fittingHeight(int width) const;

private:
    QZMessageView *m_messageView;
    QZSpinningIndicator *m_progressIndicator;
    QWidget *m_workingContainer;
    QVBoxLayout *m_layout;
    QString m_originalTitle;
    std::optional<QString> m_originalDetail;
    bool m_hasActions;
};

} // namespace CorvaneCoreUI
