#pragma once

#include <BerthixDomain/Status.h>

#include <QStringList>

#include <ostream>
#include <type_traits>
#include <variant>

namespace BerthixApplicationTesting {

// A localized status as the application raises it, written by its key.
inline BerthixStatus key(const char *raw, QStringList arguments = {})
{
    return BerthixStatus::localized(QString::fromLatin1(raw), std::move(arguments));
}

} // namespace BerthixApplicationTesting

// A failed comparison names the status by its keys and texts, not by its bytes.
inline void PrintTo(const BerthixStatus &status, std::ostream *out)
{
    for (const BerthixStatus *level = &status; level;) {
        level = std::visit(
            [out](const auto &value) -> const BerthixStatus * {
                using Case = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Case, BerthixStatus::Localized>) {
                    *out << value.key.toStdString() << '(' << value.arguments.join(u", ").toStdString() << ')';
                } else if constexpr (std::is_same_v<Case, BerthixStatus::LocalizedStatus>) {
                    *out << value.key.toStdString() << " of ";
                    return value.status.get();
                } else if constexpr (std::is_same_v<Case, BerthixStatus::External>) {
                    *out << '"' << value.text.toStdString() << '"';
                } else {
                    *out << "none";
                }
                return nullptr;
            },
            level->value());
    }
}
