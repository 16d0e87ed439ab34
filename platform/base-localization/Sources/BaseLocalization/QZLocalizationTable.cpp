/*
 * Looks up a table's texts in the language the centre resolves at each call, and fills
 * placeholders in that language's locale.
 */
#include "QZLocalizationTable.h"

#include <BaseLocalization/QZLocalizationCenter.h>

QZLocalizationTable::QZLocalizationTable(QString tableName, QString resourceRoot,
                                         std::shared_ptr<QZLocalizationCenter> center)
    : m_texts(std::make_shared<const BaseLocalization::LocalizedTexts>(std::move(resourceRoot), std::move(tableName)))
    , m_center(std::move(center))
{
}

QString QZLocalizationTable::resolve(const QString &key) const
{
    return m_texts->text(key, m_center->snapshot().resolvedLanguage);
}

QString QZLocalizationTable::format(const QString &key, const QList<BaseLocalization::FormatArgument> &arguments) const
{
    // The snapshot is read once, so the text and the locale agree even if the language changes
    // during the call.
    const QZResolvedAppLanguage language = m_center->snapshot().resolvedLanguage;
    return BaseLocalization::format(m_texts->text(key, language), arguments, locale(language));
}
