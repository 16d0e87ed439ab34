/*
 * Builds the language picker and fixes its form at construction: a segmented selector or a pop-up,
 * chosen by how many languages the localization centre supports. Both selectors are made and wired
 * to choose; the unused one is parented and hidden. An observation of the centre relabels the
 * title and rebuilds the options, always led by System, in the centre's current language. choose
 * passes a picked id to the centre and then to onChange.
 */
#include "LanguagePickerView.h"

#include <QComboBox>

#include <CoreUI/Components/PopupSelector.h>
#include <CoreUI/Components/SegmentedControl.h>
#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Pickers/PickerStrip.h>

namespace {

QZUIL10n::Key titleKey(QZResolvedAppLanguage language)
{
    switch (language) {
    case QZResolvedAppLanguage::english:
        return QZUIL10n::Key::languageEnglish;
    case QZResolvedAppLanguage::japanese:
        return QZUIL10n::Key::languageJapanese;
    case QZResolvedAppLanguage::german:
        return QZUIL10n::Key::languageGerman;
    case QZResolvedAppLanguage::french:
        return QZUIL10n::Key::languageFrench;
    case QZResolvedAppLanguage::simplifiedChinese:
        return QZUIL10n::Key::languageSimplifiedChinese;
    case QZResolvedAppLanguage::korean:
        return QZUIL10n::Key::languageKorean;
    case QZResolvedAppLanguage::spanish:
        return QZUIL10n::Key::languageSpanish;
    case QZResolvedAppLanguage::traditionalChinese:
        return QZUIL10n::Key::languageTraditionalChinese;
    case QZResolvedAppLanguage::portugueseBrazil:
        return QZUIL10n::Key::languagePortugueseBrazil;
    case QZResolvedAppLanguage::italian:
        return QZUIL10n::Key::languageItalian;
    }
    // Every language listed returns above, so a valid value never reaches this point.
    Q_UNREACHABLE();
}

bool offersFewLanguages(const QZLocalizationCenter &center)
{
    // Two supported languages, for example, give the segmented selector; three or more give the
    // pop-up.
    return center.supportedLanguages().size() < 3;
}

// With few languages the segmented selector offers only Simplified Chinese and English, those of them the centre has.
QList<QZResolvedAppLanguage> offeredLanguages(const QZLocalizationCenter &center)
{
    const QList<QZResolvedAppLanguage> &supported = center.supportedLanguages();
    // With three or more, every supported language is offered in the centre's own order.
    if (!offersFewLanguages(center))
        return supported;
    QList<QZResolvedAppLanguage> offered;
    // Simplified Chinese always comes before English, whatever order the centre lists them in. A
    // centre that supports only German yields none here, which leaves just System.
    for (const QZResolvedAppLanguage language :
         {QZResolvedAppLanguage::simplifiedChinese, QZResolvedAppLanguage::english}) {
        if (supported.contains(language))
            offered.append(language);
    }
    return offered;
}

} // namespace

QZLanguagePickerView::QZLanguagePickerView(std::shared_ptr<QZLocalizationCenter> center, bool showsLabel)
    : m_center(std::move(center))
    , m_showsLabel(showsLabel)
    , m_usesPopup(!offersFewLanguages(*m_center))
    , m_titleLabel(QZPickerStrip::makeTitleLabel())
    , m_segmentedSelector(QZPickerStrip::makeSegmentedSelector(QStringLiteral("SegmentedSelector")))
    , m_popupSelector(new QZPopupSelector(QString(), {}, std::nullopt, std::nullopt))
{
    setObjectName(QStringLiteral("QZLanguagePickerView"));
    m_popupSelector->setObjectName(QStringLiteral("PopupSelector"));
    m_segmentedSelector->onChange = [this](const QString &id) { choose(id); };
    m_popupSelector->onChange = [this](const QString &id) { choose(id); };
    // The static_cast gives both branches of the conditional the same type.
    QWidget *unused = m_usesPopup ? static_cast<QWidget *>(m_segmentedSelector) : m_popupSelector;
    // Parented, though never shown, so it lives and dies with the picker.
    unused->setParent(this);
    unused->hide();
    QZPickerStrip::layOut(this, m_titleLabel,
                          m_usesPopup ? static_cast<QWidget *>(m_popupSelector) : m_segmentedSelector, m_showsLabel);
    // The observation ends with the picker, so the callback never outlives it.
    m_observation =
        m_center->observe(true, [this](const QZLocalizationSnapshot &snapshot) { refreshLocalization(snapshot); });
}

QWidget *QZLanguagePickerView::preferredFirstResponder() const
{
    // Focus goes to whichever selector sits in the layout.
    if (m_usesPopup)
        return m_popupSelector->preferredFirstResponder();
    return m_segmentedSelector->preferredFirstResponder();
}

void QZLanguagePickerView::refreshLocalization(const QZLocalizationSnapshot &snapshot)
{
    const QZLocalizationCenter &center = *m_center;
    m_titleLabel->setText(QZUIL10n::resolve(QZUIL10n::Key::languageLabel, center));
    // System always comes first, ahead of the offered languages.
    QList<QZPickerStrip::Choice> choices{{toRaw(QZAppLanguage::system), QZUIL10n::Key::languageSystem}};
    for (const QZResolvedAppLanguage language : offeredLanguages(center))
        choices.append({toRaw(language), titleKey(language)});
    const QList<QZSelectionOption> options = QZPickerStrip::options(choices, center);
    // The selection comes from the snapshot delivered with the change, not from a fresh read of
    // the centre.
    const QString chosen = toRaw(snapshot.language);
    if (m_usesPopup) {
        m_popupSelector->update(QString(), options, chosen, std::nullopt);
        // The pop-up takes the label text as its accessible name, while the segmented selector
        // receives it as an argument of update.
        m_popupSelector->setAccessibleName(m_titleLabel->text());
    } else {
        m_segmentedSelector->update(QString(), options, chosen, std::nullopt, QZInputState::normal(), true,
                                    m_titleLabel->text());
    }
}

void QZLanguagePickerView::choose(const QString &id)
{
    const std::optional<QZAppLanguage> language = appLanguageFromRaw(id);
    // An id that is not a language value returns before the centre or onChange is touched.
    if (!language)
        return;
    m_center->setLanguage(*language);
    if (onChange)
        onChange(*language);
}
