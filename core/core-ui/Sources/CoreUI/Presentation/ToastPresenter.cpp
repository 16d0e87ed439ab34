/*
 * Shows short, self-ending messages over a container widget. `QZToastPresenter` weakly holds at
 * most one `QZToastView`, the content on screen and a single-shot timer. `show` reuses or creates
 * the view, places it, announces new text and restarts the timer; the timer's queued `dismiss`
 * fades the view out and deletes it. The presenter filters the container's resize events to place
 * the card again. `QZToastView` sizes itself from its message's width, capped by the toast tokens.
 */
#include "ToastPresenter.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <CoreUI/Components/AccessibilityBridge.h>
#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/PresentationSurfaceView.h>
#include <CoreUI/Components/PresentationText.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>

#include <algorithm>
#include <cmath>

namespace {

// Floor for a toast's duration in seconds: a duration of 0 or below still shows the toast for 100
// ms.
constexpr double shortestDuration = 0.1;

QZComponentTokens::Toast toastTokens()
{
    return QZUIDesign::current().component().toast;
}

QZAccessibilityBridge::AnnouncementPriority announcementPriority(QZToastPriority priority)
{
    // low, normal and high map to 10, 50 and 90.
    return QZAccessibilityBridge::AnnouncementPriority(40 * toRaw(priority) + 10);
}

} // namespace

std::optional<QZToastPriority> toastPriorityFromRaw(int raw)
{
    // Only 0, 1 and 2 convert; 3 or -1 give none.
    if (raw < toRaw(QZToastPriority::low) || raw > toRaw(QZToastPriority::high))
        return std::nullopt;
    return QZToastPriority(raw);
}

QZToastView::QZToastView(const QZToastContent &content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_backgroundView(new QZPresentationSurfaceView(this))
    , m_opacityEffect(new QGraphicsOpacityEffect(this))
{
    setGraphicsEffect(m_opacityEffect);
    // A toast only tells; a click where it floats reaches the control beneath it (a field the user goes on typing in).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QZComponentTokens::Toast toast = toastTokens();
    setObjectName(QStringLiteral("QZToastView"));
    QZAccessibility::setRole(this, QAccessible::Grouping);
    m_messageLabel = QZPresentationText::action(QString(), Qt::AlignHCenter, toast.maximumNumberOfLines);
    m_messageLabel->setObjectName(QStringLiteral("QZToastView.Message"));
    auto *card = new QVBoxLayout(m_backgroundView);
    card->setContentsMargins(int(toast.horizontalInset), int(toast.verticalInset), int(toast.horizontalInset),
                             int(toast.verticalInset));
    card->addWidget(m_messageLabel);
    auto *edges = new QVBoxLayout(this);
    edges->setContentsMargins(0, 0, 0, 0);
    edges->addWidget(m_backgroundView);
    // The constructor sets the label text and accessible name through `update`, the same path a
    // replacement toast takes.
    update(content);
}

void QZToastView::setOpacity(qreal opacity)
{
    // Example: an animation overshooting to 1.02 is drawn at 1, which turns the opacity effect
    // off.
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    // Qt draws no graphics effect inside another: the card's shadow rests while the toast is see-through.
    const bool isSeeThrough = m_opacity < 1;
    m_backgroundView->graphicsEffect()->setEnabled(!isSeeThrough);
    m_opacityEffect->setEnabled(isSeeThrough);
    m_opacityEffect->setOpacity(m_opacity);
}

void QZToastView::update(const QZToastContent &content)
{
    m_content = content;
    m_messageLabel->setText(content.message);
    setAccessibleName(content.message);
}

QSize QZToastView::sizeHint() const
{
    const QZComponentTokens::Toast toast = toastTokens();
    // The message's one-line width plus a pixel, capped at the token maximum, beyond which the
    // label wraps. For example, with a maximum of 300 and a 420-pixel message, the text width is
    // 300 and the card is 300 plus both insets, its height that of the wrapped lines.
    const int textWidth =
        std::min(int(toast.maximumWidth), m_messageLabel->fontMetrics().horizontalAdvance(m_content.message) + 1);
    const int width = textWidth + 2 * int(toast.horizontalInset);
    return {width, layout()->totalHeightForWidth(width)};
}

QZToastPresenter::QZToastPresenter(QWidget *containerView, QZToastPlacement placement, std::optional<qreal> margin,
                                   QObject *parent)
    : QObject(parent)
    , m_containerView(containerView)
    , m_placement(placement)
    , m_margin(margin.value_or(toastTokens().defaultMargin))
    , m_dismissalTimer(new QTimer(this))
{
    m_dismissalTimer->setSingleShot(true);
    // The dismissal runs on a later turn, never inside whatever the timer interrupted.
    QObject::connect(m_dismissalTimer, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { dismiss(true); }, Qt::QueuedConnection);
    });
}

QZToastPresenter::~QZToastPresenter()
{
    if (m_containerView)
        m_containerView->removeEventFilter(this);
}

bool QZToastPresenter::show(const QZToastContent &content)
{
    QWidget *container = m_containerView;
    if (!container)
        return false;
    // Equal priority replaces; only a strictly higher priority on screen refuses the new toast.
    if (m_visibleContent && m_visibleContent->priority > content.priority)
        return false;
    m_dismissalTimer->stop();
    // Kept to tell a repeat from a new message for the announcement below.
    std::optional<QZToastContent> previous = m_visibleContent;
    m_visibleContent = content;

    if (m_toastView) {
        // An existing view is reused without a new fade-in, so a replacement only swaps its text.
        m_toastView->update(content);
        m_toastView->raise();
    } else {
        auto *view = new QZToastView(content, container);
        // Starts transparent so that `fade` raises it to full strength.
        view->setOpacity(0);
        m_toastView = view;
        container->installEventFilter(this);
        view->show();
        fade(view, 1, toastTokens().presentationDuration);
    }
    place();

    const QString text = content.message.trimmed();
    // A repeat is the same trimmed text at the same priority; it is not announced again, though it
    // still restarts the timer.
    const bool repeated = previous && previous->message.trimmed() == text && previous->priority == content.priority;
    if (!repeated && !text.isEmpty() && QZAccessibilityBridge::isInWindow(m_toastView))
        QZAccessibilityBridge::announce(m_toastView, text, announcementPriority(content.priority));

    // Example: a duration of 2.5 gives 2500 ms, and 0.05 gives 100.
    m_dismissalTimer->start(int(std::lround(std::max(content.duration, shortestDuration) * 1000)));
    return true;
}

void QZToastPresenter::dismiss(bool animated)
{
    m_dismissalTimer->stop();
    m_visibleContent.reset();
    // The field is cleared before the fade, so a `show` during the fade-out builds a fresh view
    // rather than reviving the one going away.
    QPointer<QZToastView> view = m_toastView;
    m_toastView = nullptr;
    if (!view)
        return;
    if (animated && QZAccessibilityBridge::isInWindow(view)) {
        fade(view, 0, toastTokens().dismissalDuration);
        return;
    }
    view->hide();
    view->deleteLater();
}

void QZToastPresenter::fade(QZToastView *view, qreal to, double duration)
{
    // Fading to 0 is also how a view is removed: it is deleted once the fade ends.
    const bool removesView = to == 0;
    if (QZDisplayOptions::shared().reduceMotion()) {
        view->setOpacity(to);
        if (removesView) {
            view->hide();
            view->deleteLater();
        }
        return;
    }
    // The animation is the view's child, so deleting the view ends it; otherwise
    // `DeleteWhenStopped` frees it when it finishes.
    auto *animation = new QVariantAnimation(view);
    animation->setDuration(int(std::lround(duration * 1000)));
    animation->setStartValue(view->opacity());
    animation->setEndValue(to);
    QObject::connect(animation, &QVariantAnimation::valueChanged, view,
                     [view](const QVariant &value) { view->setOpacity(value.toReal()); });
    if (removesView)
        QObject::connect(animation, &QVariantAnimation::finished, view, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

std::optional<int> QZToastPresenter::dismissalInterval() const
{
    // The whole interval the timer was started with, not the milliseconds still to run.
    if (!m_dismissalTimer->isActive())
        return std::nullopt;
    return m_dismissalTimer->interval();
}

void QZToastPresenter::place()
{
    QWidget *container = m_containerView;
    if (!m_toastView || !container)
        return;
    const QZComponentTokens::Toast toast = toastTokens();
    const int edgeInset = int(toast.minimumHorizontalEdgeInset);
    // Example: a 400-pixel container with an inset of 16 narrows a 500-pixel hint to 368, and the
    // card sits at x = 16.
    const int width = std::min(m_toastView->sizeHint().width(), container->width() - 2 * edgeInset);
    const int height = m_toastView->layout()->totalHeightForWidth(width);
    // Top keeps the card `m_margin` below the top edge; bottom puts its lower edge `m_margin`
    // above the container's bottom.
    const int y = m_placement == QZToastPlacement::top ? int(m_margin) : container->height() - int(m_margin) - height;
    m_toastView->setGeometry((container->width() - width) / 2, y, width, height);
}

bool QZToastPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_containerView && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}
