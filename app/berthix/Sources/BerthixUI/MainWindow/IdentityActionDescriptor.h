#pragma once

#include <BerthixDomain/AppIntent.h>

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct ModUserIdentityActionDescriptor;

// One action of the main window's identity bar: a section of the support window, or quitting. Made only for the
// intents openAccount, openSettings, openFeedback and quit, by `standardNavigation`.
class BerthixIdentityActionDescriptor
{
public:
    // The bar's actions in popover order: account, settings, feedback, quit. Built once.
    static const QList<BerthixIdentityActionDescriptor> &standardNavigation();
    // The intent of the first action whose id is exactly `actionID`.
    static std::optional<BerthixAppIntent> intent(const QString &actionID);

    const BerthixAppIntent &intent() const { return m_intent; }
    const QString &systemSymbolName() const { return m_systemSymbolName; }
    // In the language in force at each call.
    QString title() const;
    QString actionID() const;
    // What the identity bar is given: its title is asked for anew each time the bar shows it.
    ModUserIdentityActionDescriptor sharedDescriptor() const;

    bool operator==(const BerthixIdentityActionDescriptor &) const = default;

private:
    BerthixIdentityActionDescriptor(BerthixAppIntent intent, QString systemSymbolName);

    BerthixAppIntent m_intent;
    QString m_systemSymbolName;
};
