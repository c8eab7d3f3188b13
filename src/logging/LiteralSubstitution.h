// A value handed to the logging library with its "${name}" references made
// text: the library's substitution then gives back the value as written.
#pragma once

#include <string>
#include <string_view>

// "${" made literal for the library's substitution: each becomes "${}{",
// which the empty-named property "$" (kLiteralDollar) turns back into "${".
// The empty name is one neither the environment nor a properties file can
// define, so the property must be handed over with the value.
std::string WithoutSubstitution(std::string_view value);
inline constexpr char kLiteralDollar[] = "$";
