/*
 * Shows the four text sizes in the shared segmented picker and binds them to a text-size centre. A
 * tapped id reaches choose, which maps it to a size, stores it in the centre and then reports it.
 * An observation of the centre keeps the selection on the stored size.
 */
#include "TextSizePickerView.h"

#include <CoreUI/Components/SegmentedSelector.h>

namespace {

const QList<QZPickerStrip::Choice> textSizeChoices{
    {QStringLiteral("small"), QZUIL10n::Key::textSizeSmall},
    {QStringLiteral("standard"), QZUIL10n::Key::textSizeStandard},
    {QStringLiteral("large"), QZUIL10n::Key::textSizeLarge},
    {QStringLiteral("extraLarge"), QZUIL10n::Key::textSizeExtraLarge},
};

} // namespace

QZTextSizePickerView::QZTextSizePickerView(QZTextSizeCenter &textSizeCenter,
                                           std::shared_ptr<QZLocalizationCenter> localizationCenter, bool showsLabel)
    : QZSettingPickerView(std::move(localizationCenter), showsLabel, QZUIL10n::Key::textSizeLabel, textSizeChoices)
    , m_textSizeCenter(textSizeCenter)
{
    setObjectName(QStringLiteral("QZTextSizePickerView"));
    m_textSizeObservation = m_textSizeCenter.observe(true, [this](const QZTextSizeSnapshot &snapshot) {
        selector()->setSelectedID(toRaw(snapshot.selectedTextSize));
    });
    // Called only after the observation is set up, and from here because the base constructor
    // could not reach this class's currentID.
    startLocalization();
}

QString QZTextSizePickerView::currentID() const
{
    return toRaw(m_textSizeCenter.snapshot().selectedTextSize);
}

void QZTextSizePickerView::choose(const QString &id)
{
    const std::optional<QZTextSize> size = textSizeFromRaw(id);
    // An unknown id returns without touching the centre or calling onChange.
    if (!size)
        return;
    m_textSizeCenter.setTextSize(*size);
    if (onChange)
        onChange(*size);
}
