#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The sections of the support window; a section's id is also the id of its sidebar item.
enum class ModSupportSection { account, settings, feedback, about };

namespace ModSupportSections {

// In case order.
const QList<ModSupportSection> &allCases();
// What the main window's identity bar offers: every section but about, in case order.
const QList<ModSupportSection> &identitySections();

QString id(ModSupportSection section);
// None for an id that names no section.
std::optional<ModSupportSection> fromID(const QString &id);
// In the application's language at the moment of the call.
QString title(ModSupportSection section);
QString systemSymbolName(ModSupportSection section);

} // namespace ModSupportSections
