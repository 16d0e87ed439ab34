#pragma once

namespace BerthixDomain {

// Visits a variant with one handler per case: std::visit(Overloaded{[](const A &) {...}, ...}, value).
template<typename... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

// Spelled out for clang 14, which does not yet deduce an aggregate's template arguments from its initialisers.
template<typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace BerthixDomain
