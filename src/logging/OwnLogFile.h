// The launcher's own configuration as the logging library must be given
// it: every value a literal, so that the log file the library opens is the
// very path the launcher named and checked. The library reads "${name}"
// in any value as a substitution; the file appender takes doubled
// backslashes for single ones; and the rolling appender makes its backup's
// name from the file's name as a pattern, where '%' starts a field. A folder
// or program name may hold any of them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logging/PropertiesText.h"

// The settings, as UTF-8 key and value, that read back in the library to
// the entries given (decoded by toUtf8), where appender is the key of the
// appender whose File option is the log file: "${" is handed over through
// an empty-named property holding "$", which neither the environment nor a
// properties file can define; the log file's backslashes are doubled; and
// where its name holds '%', its rolling appender is given in the explicit
// form whose backup pattern escapes it.
std::vector<std::pair<std::string, std::string>>
LiteralSettings(const std::vector<PropertiesEntry>& entries, const std::string& appender,
                const std::function<std::string(const std::string&)>& toUtf8);

// "${" made literal for the library's substitution: each becomes "${}{",
// which the empty-named property "$" (kLiteralDollar) turns back into "${".
std::string WithoutSubstitution(std::string_view value);
inline constexpr char kLiteralDollar[] = "$";
