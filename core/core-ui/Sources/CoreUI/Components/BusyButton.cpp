/*
 * Runs a push button through two states that updateBusyState keeps in step. Entering saves the
 * title and the enabled state, drops the symbol, disables the button and starts the indicator.
 * Leaving puts the title, symbol and enabled state back and stops the indicator. Title and symbol
 * changes made while busy go to the saved copies and show on leaving. Each title change ends in
 * notifyTitleChange, and the indicator and its balance view are placed again on every resize and
 * interaction change, so they follow the size and the layout direction.
 */
#include "BusyButton.h"

#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Components/ButtonStyle.h>
#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/SpinningIndicator.h>
#include <CoreUI/Design/LiveDesign.h>

using QZAccessibilityBridge::Notification;

QZBusyButton::QZBusyButton(const QString &title, QZButtonRole role, QZButtonSize size, QWidget *parent)
    : QZStateAwareButton(parent)
    , m_indicator(new QZSpinningIndicator(this))
    , m_trailingBalanceView(new QWidget(this))
    , m_role(role)
{
    // The indicator stays hidden from sight and from assistive technology until the button is
    // busy; the balance view is only spacing, so it is always hidden from assistive technology.
    m_indicator->hide();
    QZAccessibility::setHidden(m_indicator, true);
    QZAccessibility::setHidden(m_trailingBalanceView, true);
    setText(title);
    // The saved title starts as the constructor's and is replaced on entering the busy state or by
    // updateTitle.
    m_restoredTitle = title;
    QZButtonStyle::preparePushButton(this, role, size);
}

QZBusyButton::QZBusyButton(const QString &title, const QString &systemSymbolName, QZButtonRole role, QZButtonSize size,
                           QWidget *parent)
    : QZBusyButton(title, role, size, parent)
{
    m_restoredSystemSymbolName = systemSymbolName;
    QZButtonStyle::setSystemSymbol(systemSymbolName, this);
}

void QZBusyButton::setBusy(bool busy, const std::optional<QString> &busyTitle)
{
    // Same state: only a busy button given a different busy title changes. It is re-titled without
    // touching the saved title or the enabled state, and no layout notification is posted.
    if (busy == m_busy) {
        if (!busy || !busyTitle || text() == *busyTitle)
            return;
        const QString previousTitle = text();
        showBusyTitle(*busyTitle);
        notifyTitleChange(previousTitle, false);
        return;
    }
    const QString previousTitle = text();
    if (busy) {
        // Saved before the busy title replaces it, so "Save" made busy as "Saving…" comes back as
        // "Save"; the enabled state is saved because being busy forces it off.
        m_restoredTitle = text();
        m_enabledBeforeBusy = isEnabled();
        if (busyTitle)
            setText(*busyTitle);
    }
    // updateBusyState reads m_busy, so it must be set first.
    m_busy = busy;
    updateBusyState();
    notifyTitleChange(previousTitle, true);
}

void QZBusyButton::updateTitle(const QString &title, const std::optional<QString> &busyTitle)
{
    const QString previousTitle = text();
    // Always stored, so a title changed while busy is the one shown on leaving.
    m_restoredTitle = title;
    if (!m_busy)
        setText(title);
    else if (busyTitle)
        showBusyTitle(*busyTitle);
    if (text() != previousTitle)
        notifyTitleChange(previousTitle, false);
}

void QZBusyButton::update(const std::optional<QString> &systemSymbolName)
{
    // Always stored; while busy the symbol stays off and updateBusyState applies this name on
    // leaving.
    m_restoredSystemSymbolName = systemSymbolName;
    if (!m_busy)
        QZButtonStyle::setSystemSymbol(systemSymbolName, this);
}

void QZBusyButton::showBusyTitle(const QString &busyTitle)
{
    setText(busyTitle);
    // The indicator's accessible name follows the shown busy title.
    m_indicator->setAccessibleName(busyTitle);
}

// A title change is told first, then the value; entering or leaving the busy state also tells of the new layout.
void QZBusyButton::notifyTitleChange(const QString &previousTitle, bool alsoLayout)
{
    if (!QZAccessibilityBridge::isInWindow(this))
        return;
    if (text() != previousTitle)
        QZAccessibilityBridge::post(this, Notification::titleChanged);
    QZAccessibilityBridge::post(this, Notification::valueChanged);
    if (alsoLayout)
        QZAccessibilityBridge::post(this, Notification::layoutChanged);
}

void QZBusyButton::updateBusyState()
{
    m_indicator->setHidden(!m_busy);
    QZAccessibility::setHidden(m_indicator, !m_busy);
    if (!m_busy) {
        m_indicator->stopAnimation();
        setText(m_restoredTitle);
        QZButtonStyle::setSystemSymbol(m_restoredSystemSymbolName, this);
        // The enabled state comes back before updateState, because a primary button's bezel is
        // only set while it is enabled.
        setEnabled(m_enabledBeforeBusy);
        QZButtonStyle::updateState(m_role, this);
        return;
    }
    // No symbol while busy; the indicator takes the leading place.
    QZButtonStyle::setSystemSymbol(std::nullopt, this);
    // Disabled so it can't be pressed again; the following updateState then clears a primary
    // bezel.
    setEnabled(false);
    QZButtonStyle::updateState(m_role, this);
    // The indicator is named after whatever title is now shown, the busy one or the kept one.
    m_indicator->setAccessibleName(text());
    placeIndicator();
    m_indicator->startAnimation();
}

void QZBusyButton::buttonInteractionStateDidChange()
{
    QZButtonStyle::updateState(m_role, this);
    placeIndicator();
}

void QZBusyButton::resizeEvent(QResizeEvent *event)
{
    QZStateAwareButton::resizeEvent(event);
    placeIndicator();
}

// The indicator sits inside the leading edge and an empty view of its size mirrors it at the trailing edge; neither
// is tied to the title, so the title stays centred and the width never changes.
QRect QZBusyButton::indicatorSlot()
{
    // x is the compact layout spacing and the side is the standard symbol size, both rounded; y
    // stays 0 and placeIndicator centres it vertically.
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const int side = qRound(atom.symbol.standard);
    return {qRound(atom.layout.compact), 0, side, side};
}

QSize QZBusyButton::sizeHint() const
{
    const QRect slot = indicatorSlot();
    // Adds inset plus side on both edges, e.g. inset 8 and side 16 widen the hint by 48.
    return QZStateAwareButton::sizeHint() + QSize(2 * (slot.left() + slot.width()), 0);
}

void QZBusyButton::placeIndicator()
{
    const QRect slot = indicatorSlot();
    // Height 32 and side 16 give top 8.
    const int top = (height() - slot.height()) / 2;
    const QRect leading(slot.left(), top, slot.width(), slot.height());
    // Mirror at the trailing edge: width 200, inset 8 and side 16 give x 176.
    const QRect trailing(width() - slot.left() - slot.width(), top, slot.width(), slot.height());
    // Right-to-left swaps the two, so the indicator is always at the leading edge.
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    m_indicator->setGeometry(leftToRight ? leading : trailing);
    m_trailingBalanceView->setGeometry(leftToRight ? trailing : leading);
}
