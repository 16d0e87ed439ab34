#include "DockEditorTexts.h"

#include <QtCore/QLocale>
#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include <CoreUI/LocalizationTable.h>

#include <memory>

namespace BerthixUI {

namespace {

// Reading a table parses its JSON, so one table is kept per preferred-language list and rebuilt when the list
// changes with the language.
QString resolveKey(const QString &key)
{
    static QMutex mutex;
    static QStringList languages;
    static std::unique_ptr<CorvaneCoreUI::LocalizationTable> cached;
    const QMutexLocker lock(&mutex);
    const QStringList preferred = QLocale().uiLanguages();
    if (!cached || preferred != languages) {
        languages = preferred;
        cached = std::make_unique<CorvaneCoreUI::LocalizationTable>(QStringLiteral(":/BerthixUI"),
                                                                    QStringLiteral("Localizable"), preferred);
    }
    return cached->resolve(key);
}

} // namespace

QString dockEditorText(const QString &key)
{
    return resolveKey(key);
}

QString dockEditorFormat(const QString &key, const QString &argument)
{
    QString text = dockEditorText(key);
    for (const QLatin1String placeholder : {QLatin1String("%1$@"), QLatin1String("%@"), QLatin1String("%1")}) {
        const qsizetype at = text.indexOf(placeholder);
        if (at >= 0)
            return text.replace(at, placeholder.size(), argument);
    }
    return text;
}

} // namespace BerthixUI

#include <BerthixDomain/DockIconItem.h>

QString BerthixUI::dockItemTitle(const BerthixDockIconItem &item)
{
    if (const std::optional<BerthixDockApp> app = item.app())
        return app->name();
    return dockEditorText(item.separator() == BerthixDockSeparatorItem::small ? QStringLiteral("dock_separator.small")
                                                                              : QStringLiteral("dock_separator.large"));
}
