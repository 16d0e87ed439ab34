/*
 * Turns a diagnostic field value of any of its four kinds into the plain text that line-writing
 * sinks print, by visiting the variant with a set of lambdas joined by Overloaded.
 */
#include "QZDiagnosticEvent.h"

namespace {
// Inherits each lambda's call operator, so std::visit picks the lambda that matches the held
// alternative.
template<class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// clang 14 does not yet deduce an aggregate's template arguments from its initialisers.
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

QString QZDiagnosticFieldValue::toText() const
{
    // Texts and identifiers come back unchanged, integers in decimal and booleans as "true" or
    // "false".
    return std::visit(Overloaded{
                          [](const Text &text) { return text.value; },
                          [](const AppIdentifier &identifier) { return identifier.value; },
                          [](std::int64_t number) { return QString::number(number); },
                          [](bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); },
                      },
                      m_storage);
}
