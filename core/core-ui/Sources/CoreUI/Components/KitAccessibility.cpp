#include "KitAccessibility.h"

#include <QAccessibleWidget>
#include <QMetaMethod>
#include <QWidget>

namespace {

constexpr const char *kitViewProperty = "qzAccessibilityKitView";
constexpr const char *roleProperty = "qzAccessibilityRole";
constexpr const char *valueProperty = "qzAccessibilityValue";
constexpr const char *selectedProperty = "qzAccessibilitySelected";
constexpr const char *enabledProperty = "qzAccessibilityEnabled";
constexpr const char *hiddenProperty = "qzAccessibilityHidden";
constexpr const char *pressMethod = "accessibilityPerformPress()";

// A kit view as assistive technology sees it; every answer is read from the view's properties when asked. Views
// that take an accessibility press offer it as an invokable `bool accessibilityPerformPress()`.
class KitAccessibleWidget final : public QAccessibleWidget
{
public:
    explicit KitAccessibleWidget(QWidget *view)
        : QAccessibleWidget(view)
    {
    }

    QAccessible::Role role() const override
    {
        const QVariant role = widget()->property(roleProperty);
        return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessibleWidget::role();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QVariant selected = widget()->property(selectedProperty);
        if (selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        const QVariant enabled = widget()->property(enabledProperty);
        if (enabled.isValid() && !enabled.toBool()) {
            state.disabled = true;
            state.focusable = false;
        }
        if (widget()->property(hiddenProperty).toBool())
            state.invisible = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            const QVariant value = widget()->property(valueProperty);
            if (value.isValid())
                return value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? 1 : 0) : value.toString();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return takesPress() ? QStringList{pressAction()} : QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && takesPress()) {
            bool pressed = false;
            QMetaObject::invokeMethod(widget(), "accessibilityPerformPress", Q_RETURN_ARG(bool, pressed));
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    bool takesPress() const { return widget()->metaObject()->indexOfMethod(pressMethod) >= 0; }
};

QAccessibleInterface *kitViewFactory(const QString &, QObject *object)
{
    auto *view = qobject_cast<QWidget *>(object);
    if (!view || !view->property(kitViewProperty).toBool())
        return nullptr;
    return new KitAccessibleWidget(view);
}

void setKitProperty(QWidget *view, const char *name, const QVariant &value)
{
    static const bool installed = [] {
        QAccessible::installFactory(kitViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
    view->setProperty(kitViewProperty, true);
    view->setProperty(name, value);
}

} // namespace

namespace QZAccessibility {

void setRole(QWidget *view, QAccessible::Role role)
{
    setKitProperty(view, roleProperty, int(role));
}

void setValue(QWidget *view, const QVariant &value)
{
    setKitProperty(view, valueProperty, value);
}

void setSelected(QWidget *view, bool selected)
{
    setKitProperty(view, selectedProperty, selected);
}

void setElementEnabled(QWidget *view, bool enabled)
{
    setKitProperty(view, enabledProperty, enabled);
}

void setHidden(QWidget *view, bool hidden)
{
    setKitProperty(view, hiddenProperty, hidden);
}

QString composedLabel(std::initializer_list<QString> texts)
{
    QStringList spoken;
    for (const QString &text : texts) {
        if (!text.isEmpty())
            spoken.append(text);
    }
    return spoken.join(QStringLiteral(". "));
}

} // namespace QZAccessibility
