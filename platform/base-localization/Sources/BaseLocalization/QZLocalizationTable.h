#pragma once

#include <BaseLocalization/LocalizedFormat.h>
#include <BaseLocalization/LocalizedTexts.h>

#include <QString>

#include <memory>

class QZLocalizationCenter;

// A library's table (such as "Localizable") in its Qt resources under `resourceRoot`, seen through a localization
// centre: every lookup answers in the language the centre resolves at that moment, else in English, else the key.
// Copies share the texts read so far. Safe from any thread.
class QZLocalizationTable final
{
public:
    QZLocalizationTable(QString tableName, QString resourceRoot, std::shared_ptr<QZLocalizationCenter> center);

    QString resolve(const QString &key) const;
    // The key's text filled with the arguments in the locale of the centre's resolved language.
    QString format(const QString &key, const QList<BaseLocalization::FormatArgument> &arguments) const;

private:
    std::shared_ptr<const BaseLocalization::LocalizedTexts> m_texts;
    std::shared_ptr<QZLocalizationCenter> m_center;
};
