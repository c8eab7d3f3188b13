#include "logging/binding/NeutraliseSubstitution.h"

#include <exception>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include <log4cxx/helpers/optionconverter.h>

#include "logging/LiteralSubstitution.h"
#include "logging/SubstitutionCost.h"
#include "logging/binding/BindingText.h"

namespace binding {
namespace {

using log4cxx::LogString;
using log4cxx::helpers::Properties;

// The names between the commas of a value, as the library splits a
// logger's level and appenders; each as often as it is given.
std::vector<LogString> CommaSeparatedNames(const LogString& value)
{
    std::vector<LogString> names;
    const LogString space = LOG4CXX_STR(" \t\r\n\f");
    for (std::size_t from = 0; from <= value.size();) {
        std::size_t end = value.find(static_cast<log4cxx::logchar>(','), from);
        if (end == LogString::npos)
            end = value.size();
        const std::size_t first = value.find_first_not_of(space, from);
        if (first != LogString::npos && first < end)
            names.push_back(value.substr(first, value.find_last_not_of(space, end - 1) + 1 - first));
        from = end + 1;
    }
    return names;
}

// Every value with its references made literal where the table says so;
// how many were.
std::size_t MakeLiteral(Properties& properties, const std::vector<LogString>& keys, const std::vector<bool>& literal)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (literal[i]) {
            properties.setProperty(keys[i], FromUtf8(WithoutSubstitution(Utf8Of(properties.getProperty(keys[i])))));
            ++count;
        }
    if (count != 0)
        properties.setProperty(LogString(), FromUtf8(kLiteralDollar));
    return count;
}

// How many times the library substitutes each value: once, and the class
// of an appender again at every mention of it by a logger, since the
// library substitutes "log4j.appender.X" anew each time it cannot create X.
// The settings are substituted here as the library will, to find the
// mentions: the values are within the bound by now.
std::vector<std::uint64_t> TimesSubstituted(Properties& properties, const std::vector<LogString>& keys)
{
    const LogString settings = LOG4CXX_STR("log4j.");
    const LogString appenders = LOG4CXX_STR("log4j.appender.");
    std::map<LogString, std::uint64_t> mentions;
    for (const LogString& key : keys)
        if (key.rfind(settings, 0) == 0 && key.rfind(appenders, 0) != 0) {
            try {
                for (const LogString& name :
                     CommaSeparatedNames(log4cxx::helpers::OptionConverter::findAndSubst(key, properties)))
                    mentions[name] += 1;
            } catch (const std::exception&) {
                // A "${" never closed: the library stops substituting there.
            }
        }
    std::vector<std::uint64_t> times(keys.size(), 1);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].rfind(appenders, 0) == 0) {
            const auto mentioned = mentions.find(keys[i].substr(appenders.size()));
            if (mentioned != mentions.end())
                times[i] = mentioned->second;
        }
    return times;
}

} // namespace

// The work is counted as the library pays it: every value once, whatever
// its key (more than the library reads), and the class of an appender
// again at every mention.
std::size_t NeutraliseEndlessSubstitution(Properties& properties)
{
    const std::vector<LogString> keys = properties.propertyNames();
    const auto measure = [&properties, &keys] {
        std::vector<std::string> values;
        values.reserve(keys.size());
        for (const LogString& key : keys)
            values.push_back(Utf8Of(properties.getProperty(key)));
        // The library looks a name up in the environment before the properties.
        return MeasureEachValue(values, [&properties](std::string_view name) {
            const LogString key = FromUtf8(std::string(name));
            LogString value = log4cxx::helpers::OptionConverter::getSystemProperty(key, LogString());
            if (value.empty())
                value = properties.getProperty(key);
            return value.empty() ? std::nullopt : std::optional<std::string>(Utf8Of(value));
        });
    };
    const std::size_t unending =
        MakeLiteral(properties, keys, ValuesToMakeLiteral(measure(), std::vector<std::uint64_t>(keys.size(), 1)));
    return unending + MakeLiteral(properties, keys, ValuesToMakeLiteral(measure(), TimesSubstituted(properties, keys)));
}

} // namespace binding
