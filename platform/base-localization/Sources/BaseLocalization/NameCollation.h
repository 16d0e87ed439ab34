#pragma once

#include <QtCore/QCollator>
#include <QtCore/QLocale>

namespace BaseLocalization {

// The locale whose rules order names: the given one, except that the C and POSIX locales (LANG=C.UTF-8, an empty
// environment) have no collation rules and would order names by their bytes ("Zeta" before "alpha"); they give the
// language-neutral root order instead.
QLocale collationLocale(const QLocale &locale = QLocale());

// The case-insensitive, language-aware order of names that users see, in `collationLocale(locale)`.
QCollator nameCollator(const QLocale &locale = QLocale());

} // namespace BaseLocalization
