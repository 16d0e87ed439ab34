#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

#include <optional>

#include <BaseTime/QZDate.h>

// "Today", "Yesterday", "3 days ago", "2 weeks ago" or the short date of when an application was last used,
// counted in calendar days of the local time zone up to `today`.
namespace BerthixRelativeLastUsed {

QString text(const std::optional<QZDate> &lastUsed, QDate today);

} // namespace BerthixRelativeLastUsed
