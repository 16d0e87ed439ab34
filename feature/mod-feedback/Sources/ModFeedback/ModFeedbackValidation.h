#pragma once

#include <QString>

#include <cstdint>

// What a text must be before it is sent as feedback or a reply.
namespace ModFeedbackValidation {

inline constexpr std::int64_t createLimit = 2000;
inline constexpr std::int64_t replyLimit = 1000;

// User-perceived characters (extended grapheme clusters): a flag, a skin-toned or joined emoji counts once.
std::int64_t characterCount(const QString &text);

// The text without leading and trailing white space and line breaks; throws ModFeedbackClientError emptyContent
// when nothing is left, contentTooLong(limit) when more than `limit` characters are.
QString validated(const QString &text, std::int64_t limit);

} // namespace ModFeedbackValidation
