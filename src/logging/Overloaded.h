// One visitor of several lambdas, for std::visit over the decision's needs
// and outcomes.
#pragma once

template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

// Clang 14 does not deduce an aggregate's template arguments by itself.
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;
