/*
 * Maps each support section to its id, localized title and symbol. The private rows table is
 * indexed by the enumerator's value, so row() reaches a section's entry directly, while fromID
 * searches the table for an exact id match. The lists of cases are built once, on first use, and
 * returned by reference.
 */
#include "ModSupportSection.h"

#include <CoreUI/Symbols/SymbolTable.h>

#include "ModSupportL10n.h"

namespace ModSupportSections {

namespace {

using Key = ModSupportL10n::Key;

// One entry per section: the enumerator, its id as UTF-16 text, and the localization key of its
// title.
struct SectionRow
{
    ModSupportSection section;
    const char16_t *id;
    Key title;
};

// Must stay in enumeration order: row() uses the enumerator's value as the index, account at 0
// through about at 3.
constexpr SectionRow rows[] = {
    {ModSupportSection::account, u"account", Key::account},
    {ModSupportSection::settings, u"settings", Key::settings},
    {ModSupportSection::feedback, u"feedback", Key::feedback},
    {ModSupportSection::about, u"about", Key::about},
};

const SectionRow &row(ModSupportSection section)
{
    return rows[static_cast<std::size_t>(section)];
}

} // namespace

const QList<ModSupportSection> &allCases()
{
    static const QList<ModSupportSection> sections{ModSupportSection::account, ModSupportSection::settings,
                                                   ModSupportSection::feedback, ModSupportSection::about};
    return sections;
}

const QList<ModSupportSection> &identitySections()
{
    static const QList<ModSupportSection> sections{ModSupportSection::account, ModSupportSection::settings,
                                                   ModSupportSection::feedback};
    return sections;
}

QString id(ModSupportSection section)
{
    return QString::fromUtf16(row(section).id);
}

std::optional<ModSupportSection> fromID(const QString &id)
{
    // The comparison is exact and case-sensitive: "Account", "account " and "" all match no row.
    for (const SectionRow &candidate : rows) {
        if (id == QStringView(candidate.id))
            return candidate.section;
    }
    return std::nullopt;
}

QString title(ModSupportSection section)
{
    // Resolved at each call, so the title follows the application's current language.
    return ModSupportL10n::resolve(row(section).title);
}

QString systemSymbolName(ModSupportSection section)
{
    switch (section) {
    case ModSupportSection::account:
        return QZSymbolName(u"person.crop.circle");
    case ModSupportSection::settings:
        return QZSymbolName(u"gearshape");
    case ModSupportSection::feedback:
        return QZSymbolName(u"exclamationmark.bubble");
    case ModSupportSection::about:
        return QZSymbolName(u"info.circle");
    }
    // Reached only by a value outside the four enumerators.
    Q_UNREACHABLE();
}

} // namespace ModSupportSections
