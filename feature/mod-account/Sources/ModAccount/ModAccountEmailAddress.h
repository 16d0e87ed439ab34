#pragma once

#include <QString>

// The form rules of the e-mail login, applied before anything reaches the backend or the keychain. They check form
// only; whether an address exists is the backend's to say.
namespace ModAccountEmailAddress {

// Unicode white space and line terminators trimmed at both ends, then lower-cased without a locale: the form that is
// sent, compared and stored.
QString normalized(const QString &text);
// Whether the normalised text looks like a deliverable ASCII e-mail address; callers need not normalise first.
bool isPlausible(const QString &text);

} // namespace ModAccountEmailAddress

namespace ModAccountEmailInputRules {

// 6 to 22 ASCII letters, digits or _ * & $ # @, checked exactly as typed.
bool isValidPassword(const QString &password);
// White space and line terminators trimmed at both ends: the form of a code that is checked and sent.
QString trimmedCode(const QString &code);
// Exactly six ASCII digits once trimmed.
bool isValidCode(const QString &code);

} // namespace ModAccountEmailInputRules
