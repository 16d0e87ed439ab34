/*
 * Describes the actions of the identity bar. Each descriptor holds an app intent and a symbol
 * name. Its title and id come from the support section the intent maps to, and an intent with no
 * section is treated as quitting. The standard list is built once from the support module's
 * identity sections, followed by a quit entry. Looking up an intent by id scans that list.
 * `sharedDescriptor` hands the identity bar the id, a title callback, the symbol and an
 * accessibility id.
 */
#include "IdentityActionDescriptor.h"

#include <CoreUI/Symbols/SymbolTable.h>
#include <ModSupport/ModSupportSection.h>
#include <ModUser/ModUserIdentityActionDescriptor.h>

#include <BerthixUI/Localization/BerthixL10n.h>

namespace {

// Only the account, settings and feedback intents map to a section; quit and every other intent
// give none.
std::optional<ModSupportSection> supportSection(const BerthixAppIntent &intent)
{
    if (std::holds_alternative<BerthixAppIntent::OpenAccount>(intent.value()))
        return ModSupportSection::account;
    if (std::holds_alternative<BerthixAppIntent::OpenSettings>(intent.value()))
        return ModSupportSection::settings;
    if (std::holds_alternative<BerthixAppIntent::OpenFeedback>(intent.value()))
        return ModSupportSection::feedback;
    return std::nullopt;
}

// `about` has no intent and reaches `Q_UNREACHABLE`, so `standardNavigation` relies on
// `identitySections` never listing it.
BerthixAppIntent sectionIntent(ModSupportSection section)
{
    switch (section) {
    case ModSupportSection::account:
        return BerthixAppIntent::openAccount();
    case ModSupportSection::settings:
        return BerthixAppIntent::openSettings();
    case ModSupportSection::feedback:
        return BerthixAppIntent::openFeedback();
    case ModSupportSection::about:
        break;
    }
    Q_UNREACHABLE();
}

} // namespace

BerthixIdentityActionDescriptor::BerthixIdentityActionDescriptor(BerthixAppIntent intent, QString systemSymbolName)
    : m_intent(std::move(intent))
    , m_systemSymbolName(std::move(systemSymbolName))
{
}

const QList<BerthixIdentityActionDescriptor> &BerthixIdentityActionDescriptor::standardNavigation()
{
    // A static filled by an immediately called lambda: it is built once, on the first call, and
    // C++ makes that initialisation happen only once.
    static const QList<BerthixIdentityActionDescriptor> actions = [] {
        QList<BerthixIdentityActionDescriptor> list;
        for (const ModSupportSection section : ModSupportSections::identitySections())
            list.append({sectionIntent(section), ModSupportSections::systemSymbolName(section)});
        // Quit is appended after the sections, so it is always last.
        list.append({BerthixAppIntent::quit(), QZSymbolName(u"power")});
        return list;
    }();
    return actions;
}

std::optional<BerthixAppIntent> BerthixIdentityActionDescriptor::intent(const QString &actionID)
{
    // A linear scan of the standard list; the first action whose id matches gives the intent.
    for (const BerthixIdentityActionDescriptor &action : standardNavigation()) {
        if (action.actionID() == actionID)
            return action.intent();
    }
    return std::nullopt;
}

QString BerthixIdentityActionDescriptor::title() const
{
    if (const std::optional<ModSupportSection> section = supportSection(m_intent))
        return ModSupportSections::title(*section);
    // Any descriptor without a section is titled as quit.
    return BerthixL10n::text(BerthixL10n::Key::identityActionQuit);
}

QString BerthixIdentityActionDescriptor::actionID() const
{
    if (const std::optional<ModSupportSection> section = supportSection(m_intent))
        return ModSupportSections::id(*section);
    return QStringLiteral("quit");
}

ModUserIdentityActionDescriptor BerthixIdentityActionDescriptor::sharedDescriptor() const
{
    // The title callback captures a copy of the descriptor, so it outlives this object and
    // resolves the title anew at each call. The accessibility id is, for example,
    // "BerthixIdentityAction.quit".
    return ModUserIdentityActionDescriptor(
        actionID(), [descriptor = *this] { return descriptor.title(); }, m_systemSymbolName,
        QStringLiteral("BerthixIdentityAction.") + actionID());
}
