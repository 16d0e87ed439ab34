#include "PinEdges.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace BerthixUI {

namespace {

const QString pinName = QStringLiteral("BerthixUI.PinEdges");

// Lives as a child of the pinned view, so it dies with it, and watches the widget the view is pinned to.
class EdgePin final : public QObject
{
public:
    EdgePin(QWidget *view, QWidget *other, QMargins insets)
        : QObject(view)
        , m_view(view)
        , m_other(other)
        , m_insets(insets)
    {
        setObjectName(pinName);
        other->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_other && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            place();
        return false;
    }

private:
    void place()
    {
        if (!m_view || !m_other)
            return;
        QRect area = m_other->rect().marginsRemoved(m_insets);
        // The view's geometry is in its parent's coordinates; the other widget may be that parent or a sibling.
        if (QWidget *parent = m_view->parentWidget(); parent && parent != m_other.data())
            area.moveTopLeft(m_other->mapTo(parent, area.topLeft()));
        m_view->setGeometry(area);
    }

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_other;
    QMargins m_insets;
};

} // namespace

void pinEdges(QWidget *view, QWidget *other, QMargins insets)
{
    if (!view || !other)
        return;
    delete view->findChild<EdgePin *>(pinName, Qt::FindDirectChildrenOnly);
    new EdgePin(view, other, insets);
}

} // namespace BerthixUI
