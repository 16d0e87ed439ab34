#pragma once

#include <QString>

namespace ModAccountEmailAddress {

// Whether the text, trimmed and lowercased, looks like a deliverable ASCII e-mail address.
bool isPlausible(const QString &text);

} // namespace ModAccountEmailAddress
