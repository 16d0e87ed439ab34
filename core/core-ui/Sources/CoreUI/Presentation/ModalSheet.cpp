/*
 * Supplies the sheet window and its body. ModalSheetWindow is a window-modal QDialog that hands
 * close requests and reject to callbacks set by its owner and keeps Qt's own Escape and Return
 * handling out. ModalSheetContentView stacks the message, the caller's view and either an action
 * footer or a lone centred spinner, and swaps the message's detail while work runs.
 */
#include "ModalSheet.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/MessageView.h>
#include <CoreUI/Components/SpinningIndicator.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/ModalKeyFocus.h>

namespace CorvaneCoreUI {

ModalSheetWindow::ModalSheetWindow(QWidget *hostWindow, bool isClosable)
    : QDialog(hostWindow, Qt::Sheet)
{
    // Window-modal blocks only the host window, not the whole application.
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowCloseButtonHint, isClosable);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(false);
    // A click on the window the sheet covers must not leave the sheet without Escape and Return.
    keepKeysOnModalDialogs();
}

void ModalSheetWindow::closeEvent(QCloseEvent *event)
{
    // The close is refused here; whether the sheet goes is left to onCloseRequest.
    event->ignore();
    if (onCloseRequest)
        onCloseRequest();
}

void ModalSheetWindow::reject()
{
    // Without a callback the dialog falls back to QDialog's own reject.
    if (onReject)
        onReject();
    else
        QDialog::reject();
}

void ModalSheetWindow::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape and click a default button on Return; keys reach actions only through the
    // presenter's key monitor.
    QWidget::keyPressEvent(event);
}

ModalSheetContentView::ModalSheetContentView(const QString &title, const std::optional<QString> &detail,
                                             QWidget *contentView, QList<QAbstractButton *> actionButtons,
                                             QWidget *parent)
    : QZRootSurfaceView([] { return QZUIDesign::current().atom().surface.elevatedBackground; }, parent)
    , m_layout(new QVBoxLayout(this))
    , m_originalTitle(title)
    , m_originalDetail(detail)
    , m_hasActions(!actionButtons.isEmpty())
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::Modal &modal = tokens.component().modal;
    m_messageView = new QZMessageView(QZMessageAlignment::leading, this);
    m_messageView->setObjectName(QStringLiteral("QZModalSheet.Message"));
    m_messageView->update(title, detail);

    m_progressIndicator = new QZSpinningIndicator;
    m_progressIndicator->setObjectName(QStringLiteral("QZModalSheet.Progress"));
    m_progressIndicator->hide();
    // With actions the spinner sits in the footer beside the buttons; without them it gets its own
    // row, hidden until work starts.
    if (m_hasActions) {
        m_workingContainer = new QZActionFooterView(std::move(actionButtons), m_progressIndicator, this);
    } else {
        m_workingContainer = new QWidget(this);
        auto *row = new QHBoxLayout(m_workingContainer);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_progressIndicator, 0, Qt::AlignHCenter);
        m_workingContainer->hide();
    }

    m_layout->setContentsMargins(int(modal.horizontalInset), int(modal.verticalInset), int(modal.horizontalInset),
                                 int(modal.verticalInset));
    m_layout->setSpacing(int(modal.contentSpacing));
    m_layout->addWidget(m_messageView);
    if (contentView) {
        m_layout->addWidget(contentView);
        // Adds only the gap beyond the layout's normal spacing: 20 after the body with a spacing
        // of 12 adds 8.
        m_layout->addSpacing(int(modal.contentAfterSpacing - modal.contentSpacing));
    }
    // The stretch pushes the footer to the bottom when the sheet is taller than its content.
    m_layout->addStretch();
    m_layout->addWidget(m_workingContainer);

    setAccessibleName(title);
}

void ModalSheetContentView::updateWorking(bool working, const std::optional<QString> &detail)
{
    // A footer with buttons always stays; the spinner row of a sheet without buttons shows only
    // while working.
    m_workingContainer->setVisible(working || m_hasActions);
    m_progressIndicator->setVisible(working);
    if (working)
        m_progressIndicator->startAnimation();
    else
        m_progressIndicator->stopAnimation();
    // The working detail replaces the detail only while working and when one is given; otherwise
    // the original detail comes back.
    m_messageView->update(m_originalTitle, working && detail ? detail : m_originalDetail);
}

int ModalSheetContentView::fittingHeight(int width) const
{
    // Layouts without height-for-width fall back to their size hint, whatever the width.
    return m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(width) : m_layout->totalSizeHint().height();
}

} // namespace CorvaneCoreUI
