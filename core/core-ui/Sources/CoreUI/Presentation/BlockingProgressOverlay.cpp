/*
 * Dims a window and holds a centred progress card over it while work runs. show reparents the
 * overlay into the target window, covers the window's rect and begins a presentation. Beginning a
 * presentation records the focused widget, starts a key monitor that routes every key to
 * handleKey, and focuses the cancel button or the overlay. update and setOnCancel keep the
 * button's enabled state and the focus consistent through maintainPresentationFocus. dismiss and a
 * change of window end the presentation, restoring the recorded focus, and remove the event filter
 * that keeps the overlay sized to its host.
 */
#include "BlockingProgressOverlay.h"

#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Components/ActionFooterView.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/MessageView.h>
#include <CoreUI/Components/PresentationSurfaceView.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Presentation/WindowKeyMonitor.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/RestyleHook.h>

#include <algorithm>
#include <cmath>

namespace {

// The determinate bar runs in thousandths: a fraction of 0.25 shows as 250 of 1000.
constexpr int progressSteps = 1000;

QString trimmed(const std::optional<QString> &text)
{
    // None and a whitespace-only text both come out empty.
    return text.value_or(QString()).trimmed();
}

} // namespace

double QZBlockingProgressOverlay::Progress::fraction() const
{
    // For example, 3 of 4 gives 0.75, 5 of 4 is clamped to 1, and a zero total or a NaN gives 0.
    if (!m_isDeterminate || !std::isfinite(m_completed) || !std::isfinite(m_total) || m_total <= 0)
        return 0;
    return std::clamp(m_completed / m_total, 0.0, 1.0);
}

QZBlockingProgressOverlay::QZBlockingProgressOverlay(QWidget *parent)
    : QWidget(parent)
    , m_card(new QZPresentationSurfaceView(this))
{
    // Insets and spacing are read once here; a restyle only repaints the dimming.
    const QZComponentTokens::Modal modal = QZUIDesign::current().component().modal;

    setObjectName(QStringLiteral("QZBlockingProgressOverlay"));
    // It takes the focus only when it has to: a click on the dimming must not draw it away from the cancel button.
    setFocusPolicy(Qt::TabFocus);
    QZAccessibility::setRole(this, QAccessible::Grouping);
    m_card->setObjectName(QStringLiteral("QZBlockingProgressOverlay.Card"));
    // Created without a parent; adding them to the card's layout makes them children of the card.
    m_messageView = new QZMessageView(QZMessageAlignment::leading);
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("QZBlockingProgressOverlay.Progress"));
    m_progressBar->setTextVisible(false);
    m_cancelButton = new QZButton(QString(), std::nullopt, QZButtonRole::secondary, QZButtonSize::standard);
    m_cancelButton->setObjectName(QStringLiteral("QZBlockingProgressOverlay.Cancel"));
    // Return and Space reach the button only through handleKey, which clicks it itself.
    m_cancelButton->setAutoDefault(false);
    QObject::connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { cancelPressed(); });
    // Hiding the footer hides the cancel button along with it.
    m_actionFooter = new QZActionFooterView({m_cancelButton});

    auto *stack = new QVBoxLayout(m_card);
    stack->setContentsMargins(int(modal.horizontalInset), int(modal.verticalInset), int(modal.horizontalInset),
                              int(modal.verticalInset));
    stack->setSpacing(int(modal.contentSpacing));
    stack->addWidget(m_messageView);
    stack->addWidget(m_progressBar);
    // Extra space before the footer: the difference between the two spacing tokens.
    stack->addSpacing(int(modal.contentAfterSpacing - modal.contentSpacing));
    stack->addWidget(m_actionFooter);

    // The dimming follows the appearance and increased contrast.
    QZUIDesign::onRestyle(this, [this] { QWidget::update(); });
    // With the default content there is no cancellation title and no callback, so the footer is
    // hidden and the button disabled.
    QWidget::hide();
    update(m_content);
}

// The cast picks the parent constructor; the cancel button stays disabled until setOnCancel or
// show supplies a callback.
QZBlockingProgressOverlay::QZBlockingProgressOverlay(const Content &content)
    : QZBlockingProgressOverlay(static_cast<QWidget *>(nullptr))
{
    update(content);
}

QZBlockingProgressOverlay::~QZBlockingProgressOverlay()
{
    // The monitor is a child of the overlay, but it is stopped explicitly before it is destroyed.
    if (m_keyMonitor)
        m_keyMonitor->stop();
}

void QZBlockingProgressOverlay::show(QWidget *view, const Content &content, std::function<void()> onCancel)
{
    QWidget *host = view->window();
    // Moving to another window ends the presentation in the old one and stops watching the old
    // parent's resizes.
    if (parentWidget() != host) {
        endPresentation();
        QWidget::hide();
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        setParent(host);
    }
    // Qt does not install the same filter twice, so repeated shows in one window leave a single
    // filter.
    host->installEventFilter(this);
    setGeometry(host->rect());
    // Set before update so that update's enable check already sees the new callback.
    setOnCancel(std::move(onCancel));
    update(content);
    QWidget::show();
    raise();
    // Called last because beginPresentation does nothing while the overlay is hidden or has no
    // parent.
    beginPresentation();
}

void QZBlockingProgressOverlay::update(const Content &content)
{
    m_content = content;
    m_messageView->update(content.title, content.detail);
    const QString detail = trimmed(content.detail);

    if (content.progress.isDeterminate()) {
        m_progressBar->setRange(0, progressSteps);
        m_progressBar->setValue(int(std::lround(content.progress.fraction() * progressSteps)));
    } else {
        // A 0…0 range makes QProgressBar show its busy indicator; this is the only animation.
        m_progressBar->setRange(0, 0);
    }

    const QString cancellationTitle = trimmed(content.cancellationTitle);
    m_cancelButton->update(cancellationTitle);
    m_actionFooter->setVisible(!cancellationTitle.isEmpty());
    // Both the flag and a callback are needed; either one alone leaves the button disabled.
    m_cancelButton->setEnabled(content.isCancellationEnabled && m_onCancel);

    // Empty parts are dropped: a title "Copying" with the detail "  " reads "Copying", and an
    // empty title with "3 files" reads "3 files".
    QStringList label{content.title};
    label.append(detail);
    label.removeAll(QString());
    setAccessibleName(label.join(QStringLiteral(", ")));
    // The card's height depends on the texts just set, so it is measured again.
    layoutCard();
    maintainPresentationFocus();
}

void QZBlockingProgressOverlay::setOnCancel(std::function<void()> onCancel)
{
    m_onCancel = std::move(onCancel);
    m_cancelButton->setEnabled(m_content.isCancellationEnabled && m_onCancel);
    maintainPresentationFocus();
}

void QZBlockingProgressOverlay::dismiss()
{
    endPresentation();
    // The presentation has already ended, so setOnCancel's focus check returns at once.
    setOnCancel(nullptr);
    QWidget::hide();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(nullptr);
}

bool QZBlockingProgressOverlay::isCancelUsable() const
{
    return !m_actionFooter->isHidden() && m_cancelButton->isEnabled() && m_onCancel;
}

QWidget *QZBlockingProgressOverlay::preferredElement()
{
    return isCancelUsable() ? static_cast<QWidget *>(m_cancelButton) : this;
}

void QZBlockingProgressOverlay::beginPresentation()
{
    // Showing again in the same window only refocuses; no second key monitor is started.
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window || isHidden())
        return;
    if (window == m_presentationWindow) {
        focusPreferredElement(true);
        return;
    }
    endPresentation();
    m_presentationWindow = window;
    m_previousFirstResponder = window->focusWidget();
    m_keyMonitor = new CorvaneCoreUI::WindowKeyMonitor(
        window, [](const QKeyEvent &) { return true; }, [this](const QKeyEvent &event) { handleKey(event); }, this);
    focusPreferredElement(true);
}

void QZBlockingProgressOverlay::endPresentation()
{
    if (m_keyMonitor)
        m_keyMonitor->stop();
    m_keyMonitor = nullptr;
    // Copied before the members are cleared; focus is restored only when a presentation had begun
    // and the earlier widget still exists.
    QPointer<QWidget> previous = m_previousFirstResponder;
    const bool hadWindow = m_presentationWindow;
    m_presentationWindow = nullptr;
    m_previousFirstResponder = nullptr;
    if (hadWindow && previous) {
        // Focus cannot go back to a widget the overlay still covers.
        clearFocus();
        previous->setFocus(Qt::OtherFocusReason);
    }
}

void QZBlockingProgressOverlay::focusPreferredElement(bool announce)
{
    if (!m_presentationWindow)
        return;
    QWidget *element = preferredElement();
    element->setFocus(Qt::OtherFocusReason);
    // If the button could not take the focus (hidden or disabled), the overlay takes it; its Tab
    // focus policy allows this.
    if (m_presentationWindow->focusWidget() != element && element != this) {
        element = this;
        setFocus(Qt::OtherFocusReason);
    }
    if (announce)
        QZAccessibilityBridge::post(element, QZAccessibilityBridge::Notification::layoutChanged);
}

void QZBlockingProgressOverlay::maintainPresentationFocus()
{
    if (!m_presentationWindow || isHidden() || !parentWidget())
        return;
    QWidget *focused = m_presentationWindow->focusWidget();
    // Outside means nothing has the focus, or the focused widget is neither the overlay nor one of
    // its descendants.
    const bool outside = !focused || (focused != this && !isAncestorOf(focused));
    // Also corrects the two inside cases: the overlay holding the focus while the button is
    // usable, and the button holding it once it is no longer usable.
    if (outside || (focused == this && isCancelUsable()) || (focused == m_cancelButton && !isCancelUsable()))
        focusPreferredElement(true);
}

void QZBlockingProgressOverlay::handleKey(const QKeyEvent &event)
{
    if (isHidden() || !parentWidget())
        return;
    const int key = event.key();
    // Shift is allowed with Space, but Control, Alt or Meta is not.
    const bool plainActivation =
        CorvaneCoreUI::isPlainReturn(event)
        || (key == Qt::Key_Space && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)));
    // Tab does not move between widgets; it pins the focus to the preferred element without an
    // announcement. Escape cancels wherever the focus is, but Return and Space cancel only while
    // the button itself has the focus.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        focusPreferredElement(false);
    else if (key == Qt::Key_Escape && isCancelUsable())
        m_cancelButton->click();
    else if (plainActivation && isCancelUsable() && m_presentationWindow
             && m_presentationWindow->focusWidget() == m_cancelButton)
        m_cancelButton->click();
    else
        maintainPresentationFocus();
}

void QZBlockingProgressOverlay::cancelPressed()
{
    if (m_content.isCancellationEnabled && m_onCancel) {
        // The caller may dismiss the overlay and drop this very closure.
        const std::function<void()> onCancel = m_onCancel;
        onCancel();
    }
}

void QZBlockingProgressOverlay::layoutCard()
{
    // The card's two width limits cannot both hold below a 304 px host; its minimum wins.
    const QZComponentTokens::BlockingOverlay metrics = QZUIDesign::current().component().blockingOverlay;
    // The width is the preferred width, narrowed to the host width less the inset, but never below
    // the minimum.
    const int cardWidth =
        int(std::max(metrics.minimumWidth, std::min(metrics.preferredWidth, width() - metrics.horizontalLimitInset)));
    // Measured before the overlay is first shown, the texts would still carry their unpolished fonts.
    m_card->ensurePolished();
    QLayout *stack = m_card->layout();
    // Drops size hints cached for earlier texts or widths.
    stack->invalidate();
    const int cardHeight =
        stack->hasHeightForWidth() ? stack->totalHeightForWidth(cardWidth) : stack->totalSizeHint().height();
    // A card wider than the host gets a negative x, so it stays centred and is clipped equally on
    // both sides.
    m_card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

QColor QZBlockingProgressOverlay::dimmingColor() const
{
    const QZAtomicTokens::Interaction interaction = QZUIDesign::current().atom().interaction;
    QColor dimming = interaction.dimming.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    // The colour follows the current appearance; only its opacity depends on increased contrast.
    dimming.setAlphaF(float(QZDisplayOptions::shared().increaseContrast()
                                ? interaction.overlayDimmingIncreasedContrastOpacity
                                : interaction.overlayDimmingOpacity));
    return dimming;
}

void QZBlockingProgressOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), dimmingColor());
}

void QZBlockingProgressOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

void QZBlockingProgressOverlay::mousePressEvent(QMouseEvent *event)
{
    // Accepted so the press does not propagate to the window beneath; it also pulls a stray focus
    // back.
    event->accept();
    maintainPresentationFocus();
}

void QZBlockingProgressOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

bool QZBlockingProgressOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the overlay covering its host; the event is passed on, not consumed.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
