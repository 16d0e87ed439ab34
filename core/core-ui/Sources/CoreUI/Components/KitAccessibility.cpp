/*
 * Gives kit views their own accessible interfaces, driven by dynamic properties. Each setter in
 * QZAccessibility stores a value under a private property name and marks the view as a kit view,
 * and the first call installs kitViewFactory, which Qt asks when it builds an interface for a
 * widget. Marked views get a KitAccessibleWidget that reads role, state and value from those
 * properties on every query. Views that also carry an item role and implement QZAccessibleItems
 * get a KitAccessibleItemGroup, whose children are KitAccessibleItem elements made on demand that
 * answer from the view's QZAccessibleItems methods.
 */
#include "KitAccessibility.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QMetaMethod>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <CoreUI/Components/AccessibilityBridge.h>

namespace {

// Property names shared by the setters and the interfaces; the marker property is the one the
// factory checks before taking a widget.
constexpr const char *kitViewProperty = "qzAccessibilityKitView";
constexpr const char *roleProperty = "qzAccessibilityRole";
constexpr const char *valueProperty = "qzAccessibilityValue";
constexpr const char *selectedProperty = "qzAccessibilitySelected";
constexpr const char *enabledProperty = "qzAccessibilityEnabled";
constexpr const char *hiddenProperty = "qzAccessibilityHidden";
constexpr const char *itemRoleProperty = "qzAccessibilityItemRole";
// Normalized signature looked up in the view's meta-object; a view without such a method keeps
// Qt's default actions.
constexpr const char *pressMethod = "accessibilityPerformPress()";

// A kit view as assistive technology sees it; every answer is read from the view's properties when asked. Views
// that take an accessibility press offer it as an invokable `bool accessibilityPerformPress()`.
class KitAccessibleWidget : public QAccessibleWidget
{
public:
    explicit KitAccessibleWidget(QWidget *view)
        : QAccessibleWidget(view)
    {
    }

    QAccessible::Role role() const override
    {
        const QVariant role = widget()->property(roleProperty);
        // An unset role falls back to the role Qt gives the widget's type.
        return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessibleWidget::role();
    }

    QAccessible::State state() const override
    {
        // Each property only adds to the state Qt computes: an unset selected flag leaves
        // selectability alone, and only an explicit false for enabled marks the element disabled
        // and not focusable.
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
            // The press method's boolean result is read but not acted on; the action returns
            // either way.
            QMetaObject::invokeMethod(widget(), "accessibilityPerformPress", Q_RETURN_ARG(bool, pressed));
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    bool takesPress() const { return widget()->metaObject()->indexOfMethod(pressMethod) >= 0; }
};

QZAccessibleItems *itemsOf(QWidget *view)
{
    // Needs both the item-role property and the interface; a view with the property that does not
    // implement QZAccessibleItems is treated as a plain kit view.
    return view && view->property(itemRoleProperty).isValid() ? dynamic_cast<QZAccessibleItems *>(view) : nullptr;
}

// One item of an item group: an element without an object of its own, every answer read from the group's view.
class KitAccessibleItem final
    : public QAccessibleInterface
    , public QAccessibleActionInterface
{
public:
    KitAccessibleItem(QWidget *view, int index)
        : m_view(view)
        , m_index(index)
    {
    }

    // The view is held by QPointer, so once it is destroyed items() is null and the element is
    // invalid; an index past the current titles, e.g. 3 after the view drops to three items, is
    // invalid too.
    bool isValid() const override { return items() && m_index < items()->accessibleItemTitles().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? items()->accessibleItemTitles().at(m_index) : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = items()->accessibleItemRect(m_index);
        // Item rects come in view coordinates; only the top-left corner is mapped to the screen,
        // and the size is kept.
        return {m_view->mapToGlobal(local.topLeft()), local.size()};
    }

    QAccessible::Role role() const override
    {
        return m_view ? QAccessible::Role(m_view->property(itemRoleProperty).toInt()) : QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.checkable = true;
        // Checked mirrors the selection, and the element reports focus only as the selected item
        // of a focused view, matching the group's focusChild.
        state.checked = items()->accessibleSelectedItem() == m_index;
        state.disabled = !m_view->isEnabled();
        state.invisible = !m_view->isVisible();
        state.focusable = m_view->focusPolicy() != Qt::NoFocus;
        state.focused = state.checked && m_view->hasFocus();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &action) override
    {
        // Presses on a disabled view are ignored; otherwise selection goes through the view as a
        // click would.
        if (action == pressAction() && isValid() && m_view->isEnabled())
            items()->accessibleSelectItem(m_index);
    }

private:
    QZAccessibleItems *items() const { return itemsOf(m_view.data()); }

    QPointer<QWidget> m_view;
    int m_index;
};

// An item group: the view with one child element per item, made when first asked for and kept while the view lives.
class KitAccessibleItemGroup final : public KitAccessibleWidget
{
public:
    KitAccessibleItemGroup(QWidget *view, QZAccessibleItems *items)
        : KitAccessibleWidget(view)
        , m_items(items)
    {
    }

    // Children are registered in Qt's accessible cache, so the group unregisters each one it made
    // when it goes away.
    ~KitAccessibleItemGroup() override
    {
        for (const QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(m_items->accessibleItemTitles().size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Reuses the registered element for an index, so repeated queries return the same
        // interface with a stable id.
        if (const auto found = m_children.constFind(index); found != m_children.cend())
            return QAccessible::accessibleInterface(*found);
        auto *item = new KitAccessibleItem(widget(), index);
        m_children.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        // Linear hit test in item order; the first rect holding the mapped point wins.
        for (int index = 0; index < childCount(); ++index) {
            if (m_items->accessibleItemRect(index).contains(local))
                return child(index);
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        // With focus, the selected item is the focus child; with no selection, -1 makes child()
        // return null.
        return widget()->hasFocus() ? child(m_items->accessibleSelectedItem()) : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Value)
            return KitAccessibleWidget::text(kind);
        const int selected = m_items->accessibleSelectedItem();
        const QStringList titles = m_items->accessibleItemTitles();
        // The group's value is the selected title, empty when nothing or an out-of-range index is
        // selected.
        return selected >= 0 && selected < titles.size() ? titles.at(selected) : QString();
    }

private:
    QZAccessibleItems *m_items;
    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface *kitViewFactory(const QString &, QObject *object)
{
    auto *view = qobject_cast<QWidget *>(object);
    // Returning null for unmarked widgets leaves them to Qt's usual interfaces.
    if (!view || !view->property(kitViewProperty).toBool())
        return nullptr;
    if (QZAccessibleItems *items = itemsOf(view))
        return new KitAccessibleItemGroup(view, items);
    return new KitAccessibleWidget(view);
}

void setKitProperty(QWidget *view, const char *name, const QVariant &value)
{
    // The function-local static installs the factory once, on the first property set anywhere in
    // the application.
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

void setItemGroup(QWidget *view, QAccessible::Role groupRole, QAccessible::Role itemRole)
{
    // The item role is what itemsOf looks for; the group role is what the view itself reports.
    setKitProperty(view, itemRoleProperty, int(itemRole));
    setRole(view, groupRole);
}

void postItemSelection(QWidget *view, int previous)
{
    // A view that never reached a window changes silently, as the kit's views do.
    const QZAccessibleItems *items = itemsOf(view);
    if (!items || !QZAccessibilityBridge::isInWindow(view))
        return;
    // Both the old and the new item are announced because both checked states changed; the group's
    // value, the selected title, changed with them.
    QZAccessibilityBridge::postItemCheckedChange(view, previous);
    QZAccessibilityBridge::postItemCheckedChange(view, items->accessibleSelectedItem());
    QZAccessibilityBridge::post(view, QZAccessibilityBridge::Notification::valueChanged);
}

QString composedLabel(std::initializer_list<QString> texts)
{
    QStringList spoken;
    for (const QString &text : texts) {
        if (!text.isEmpty())
            spoken.append(text);
    }
    // Example: {"Code", "", "Six digits"} gives "Code. Six digits"; all-empty input gives an empty
    // string.
    return spoken.join(QStringLiteral(". "));
}

} // namespace QZAccessibility
