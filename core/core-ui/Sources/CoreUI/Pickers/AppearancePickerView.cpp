/*
 * Shows the three appearance choices in the shared segmented picker and binds them to an
 * appearance centre. A tapped id reaches choose, which maps it to an appearance, stores it in the
 * centre and then reports it. An observation of the centre moves the selection whenever the stored
 * appearance changes.
 */
#include "AppearancePickerView.h"

#include <CoreUI/Components/SegmentedSelector.h>

namespace {

const QList<QZPickerStrip::Choice> appearanceChoices{
    {QStringLiteral("system"), QZUIL10n::Key::appearanceSystem},
    {QStringLiteral("light"), QZUIL10n::Key::appearanceLight},
    {QStringLiteral("dark"), QZUIL10n::Key::appearanceDark},
};

} // namespace

QZAppearancePickerView::QZAppearancePickerView(QZAppearanceCenter &appearanceCenter,
                                               std::shared_ptr<QZLocalizationCenter> localizationCenter,
                                               bool showsLabel)
    : QZSettingPickerView(std::move(localizationCenter), showsLabel, QZUIL10n::Key::appearanceLabel, appearanceChoices)
    , m_appearanceCenter(appearanceCenter)
{
    setObjectName(QStringLiteral("QZAppearancePickerView"));
    m_appearanceObservation = m_appearanceCenter.observe(true, [this](const QZAppearanceSnapshot &snapshot) {
        selector()->setSelectedID(toRaw(snapshot.selectedAppearance));
    });
    // Called here rather than from the base constructor, because there the virtual currentID would
    // not yet reach this class.
    startLocalization();
}

QString QZAppearancePickerView::currentID() const
{
    return toRaw(m_appearanceCenter.snapshot().selectedAppearance);
}

void QZAppearancePickerView::choose(const QString &id)
{
    const std::optional<QZAppAppearance> appearance = appearanceFromRaw(id);
    // An id that is not an appearance value leaves both the centre and onChange untouched.
    if (!appearance)
        return;
    m_appearanceCenter.setAppearance(*appearance);
    if (onChange)
        onChange(*appearance);
}
