/*
 * Attaches to a view a child hook that runs its restyle function at once and after each
 * display-options, appearance or live-design change. Being the view's child, the hook dies with it
 * and its signal connections end too.
 */
#include "RestyleHook.h"

#include <QPointer>
#include <QWidget>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>

namespace {

const QString hookObjectName = QStringLiteral("QZRestyleHook");

// Lives as the view's child, like the font binding, so it goes with the view.
class RestyleHook final : public QObject
{
public:
    RestyleHook(QWidget *view, std::function<void()> restyle)
        : QObject(view)
        , m_restyle(std::move(restyle))
    {
        setObjectName(hookObjectName);
        connect(&QZDisplayOptions::shared(), &QZDisplayOptions::changed, this, [this] { m_restyle(); });
        connect(&CorvaneCoreUI::AppearanceNotifier::shared(), &CorvaneCoreUI::AppearanceNotifier::changed, this,
                [this] { m_restyle(); });
        // The design callback may outlive the hook, so the QPointer check skips a deleted hook.
        m_observation = QZUIDesign::observe(false, [hook = QPointer(this)](const QZUIDesignSnapshot &) {
            if (hook)
                hook->m_restyle();
        });
        m_restyle();
    }

private:
    std::function<void()> m_restyle;
    std::unique_ptr<QZUIDesignObservation> m_observation;
};

} // namespace

namespace QZUIDesign {

void onRestyle(QWidget *view, std::function<void()> restyle)
{
    // Deleting any earlier hook keeps one restyle per view.
    delete view->findChild<QObject *>(hookObjectName, Qt::FindDirectChildrenOnly);
    new RestyleHook(view, std::move(restyle));
}

} // namespace QZUIDesign
