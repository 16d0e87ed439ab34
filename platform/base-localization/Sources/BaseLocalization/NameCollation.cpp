#include "NameCollation.h"

namespace BaseLocalization {

QLocale collationLocale(const QLocale &locale)
{
    // English collates by the root rules of the Unicode collation algorithm, with no language's own tailoring.
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QCollator nameCollator(const QLocale &locale)
{
    QCollator collator(collationLocale(locale));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace BaseLocalization
