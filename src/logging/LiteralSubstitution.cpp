#include "logging/LiteralSubstitution.h"

// "${" as the library's substitution puts it back: "${}" is replaced by
// the empty-named property, "$", and the "{" follows.
std::string WithoutSubstitution(std::string_view value)
{
    std::string result;
    std::size_t from = 0;
    for (std::size_t at; (at = value.find("${", from)) != std::string_view::npos; from = at + 2)
        result.append(value.substr(from, at - from)).append("${}{");
    result.append(value.substr(from));
    return result;
}
