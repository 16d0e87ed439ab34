#include "ActionPopover.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <CoreUI/Components/ActionRowButton.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

#include <algorithm>

namespace {

// The popover's window: the elevated background inside a thin border with rounded corners.
class PopoverWindow final : public QWidget
{
public:
    PopoverWindow()
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        QZUIDesign::onRestyle(this, [this] {
            updateShape();
            QWidget::update();
        });
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        updateShape();
    }

    void paintEvent(QPaintEvent *) override
    {
        const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
        const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = outline(surface);
        const QColor background = surface.elevatedBackground.qzResolvedCGColor(appearance);
        // The faint border is laid on the popover's own background ahead of time: drawn translucent, it would show
        // almost black where nothing composites the window over what lies behind it.
        const QColor border =
            over(surface.borderColor.qzResolvedCGColor(appearance), surface.borderOpacity, background);
        // A cut window keeps the softened pixels along its rounded edge, which would show as dark as the corners did;
        // they stand on the border's colour instead.
        if (!mask().isEmpty())
            painter.fillRect(rect(), border);
        painter.fillPath(path, background);
        painter.strokePath(path, QPen(border, surface.borderWidth));
    }

private:
    // An X server without a compositing manager shows the transparent corners black; there the window is cut to its
    // rounded shape. Qt does not tell whether a compositor runs, so every X11 popover is cut: with one, the cut only
    // loses the corners' softened edge.
    void updateShape()
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            setMask(QRegion(roundedRect(rect(), QZUIDesign::current().atom().surface.cardCornerRadius)
                                .toFillPolygon()
                                .toPolygon()));
    }

    QPainterPath outline(const QZAtomicTokens::Surface &surface) const
    {
        const qreal inset = surface.borderWidth / 2;
        return roundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), surface.cardCornerRadius);
    }

    static QPainterPath roundedRect(const QRectF &rect, qreal radius)
    {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        return path;
    }

    static QColor over(const QColor &color, qreal opacity, const QColor &ground)
    {
        const float alpha = color.alphaF() * float(opacity);
        const auto mix = [alpha](float top, float bottom) { return top * alpha + bottom * (1 - alpha); };
        return QColor::fromRgbF(mix(color.redF(), ground.redF()), mix(color.greenF(), ground.greenF()),
                                mix(color.blueF(), ground.blueF()));
    }
};

} // namespace

QZActionPopoverItem::QZActionPopoverItem(QString title, const QString &systemSymbolName,
                                         std::optional<QString> accessibilityIdentifier, std::function<void()> action)
    : QZActionPopoverItem(std::move(title), QZActionRowButton::symbolImage(systemSymbolName),
                          std::move(accessibilityIdentifier), std::move(action))
{
    this->systemSymbolName = systemSymbolName;
}

QZActionPopoverItem::QZActionPopoverItem(QString title, QPixmap image, std::optional<QString> accessibilityIdentifier,
                                         std::function<void()> action)
    : title(std::move(title))
    , image(std::move(image))
    , accessibilityIdentifier(std::move(accessibilityIdentifier))
    , action(std::move(action))
{
}

QZActionPopoverController::QZActionPopoverController(QObject *parent)
    : QObject(parent)
    , m_popup(std::make_unique<PopoverWindow>())
{
    m_popup->setObjectName(QStringLiteral("QZActionPopover"));
    m_popup->installEventFilter(this);
    new QVBoxLayout(m_popup.get());
    m_popup->layout()->setContentsMargins(0, 0, 0, 0);
    updateItems({});
}

QZActionPopoverController::~QZActionPopoverController()
{
    m_popup->removeEventFilter(this);
}

void QZActionPopoverController::updateItems(std::vector<QZActionPopoverItem> items)
{
    const QZComponentTokens::ActionPopover tokens = QZUIDesign::current().component().actionPopover;
    if (m_content) {
        // A row's own action may replace the rows: its button must outlive the click it is handling.
        m_popup->layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(m_popup.get());
    auto *stack = new QVBoxLayout(m_content);
    const QMargins insets = tokens.contentInsets.toMargins();
    stack->setContentsMargins(insets);
    stack->setSpacing(int(tokens.rowSpacing));

    m_actionButtons.clear();
    m_actions.clear();
    for (QZActionPopoverItem &item : items) {
        auto *row = item.systemSymbolName
                        ? new QZActionRowButton(item.title, *item.systemSymbolName, item.accessibilityIdentifier)
                        : new QZActionRowButton(item.title, item.image, item.accessibilityIdentifier);
        // Every row is as wide as the popover inside its insets, whatever the anchor made that: a row's highlight and
        // focus ring go across the popover, and a long title is cut short rather than widening it.
        row->setSizePolicy(QSizePolicy::Ignored, row->sizePolicy().verticalPolicy());
        const std::size_t index = m_actions.size();
        QObject::connect(row, &QAbstractButton::clicked, this, [this, index] { performAction(index); });
        stack->addWidget(row);
        m_actionButtons.push_back(row);
        m_actions.push_back(std::move(item.action));
    }
    m_popup->layout()->addWidget(m_content);
    updateContentSize();
}

void QZActionPopoverController::updateContentSize()
{
    const qreal minimumWidth = QZUIDesign::current().component().actionPopover.minimumWidth;
    const int width = int(std::max(minimumWidth, m_anchorView ? qreal(m_anchorView->width()) : 0));
    m_popup->setFixedSize(width, m_content->layout()->totalSizeHint().height());
}

void QZActionPopoverController::show(QWidget *anchor, Qt::Edge preferredEdge, bool focusesFirstAction)
{
    m_anchorView = anchor;
    // Shown first: the rows take their final metrics once the popup is polished.
    m_popup->show();
    updateContentSize();
    const QRect anchorFrame(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QSize size = m_popup->size();
    const int x = anchorFrame.center().x() + 1 - size.width() / 2;
    const QPoint above(x, anchorFrame.top() - size.height());
    const QPoint below(x, anchorFrame.bottom() + 1);
    const QRect available = anchor->screen() ? anchor->screen()->availableGeometry() : QRect();
    const bool roomAbove = available.isNull() || above.y() >= available.top();
    const bool roomBelow = available.isNull() || below.y() + size.height() <= available.bottom() + 1;
    const bool opensAbove = preferredEdge == Qt::BottomEdge ? !roomBelow : roomAbove;
    m_popup->move(opensAbove ? above : below);

    if (focusesFirstAction && !m_actionButtons.empty())
        m_actionButtons.front()->setFocus(Qt::PopupFocusReason);
    else if (QWidget *focused = m_popup->focusWidget())
        focused->clearFocus();
    if (m_popup->isVisible() != m_hasReportedVisible)
        reportVisibility(m_popup->isVisible());
}

void QZActionPopoverController::toggle(QWidget *anchor, Qt::Edge preferredEdge, bool focusesFirstAction)
{
    if (isShown())
        close();
    else
        show(anchor, preferredEdge, focusesFirstAction);
}

void QZActionPopoverController::close()
{
    if (isShown())
        m_popup->hide();
}

bool QZActionPopoverController::isShown() const
{
    return m_popup->isVisible();
}

void QZActionPopoverController::performAction(std::size_t index)
{
    if (index >= m_actions.size())
        return;
    // The rows may be rebuilt by the action: it runs from a copy.
    const std::function<void()> action = m_actions[index];
    close();
    if (action)
        action();
}

void QZActionPopoverController::reportVisibility(bool visible)
{
    m_hasReportedVisible = visible;
    if (onVisibilityChanged)
        onVisibilityChanged(visible);
}

bool QZActionPopoverController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup.get() && event->type() == QEvent::Hide && m_hasReportedVisible)
        reportVisibility(false);
    return QObject::eventFilter(watched, event);
}
