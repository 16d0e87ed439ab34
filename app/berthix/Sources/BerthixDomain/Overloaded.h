#pragma once

namespace BerthixDomain {

// Visits a variant with one handler per case: std::visit(Overloaded{[](const A &) {...}, ...}, value).
template <typename... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

} // namespace BerthixDomain
