// The substitution model against the library's own substitution, on small
// generated configurations: a value the model says ends, the library
// substitutes (into no more text than the model's work); a value it says
// does not end, the library does not finish (it runs out of stack, in a
// child process). Made literal as the hand-over makes them, the values the
// model judged endless end in the library too, and every other value
// substitutes exactly as before.
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <log4cxx/helpers/optionconverter.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/transcoder.h>

#include "logging/LiteralSubstitution.h"
#include "logging/SubstitutionCost.h"

namespace {

using log4cxx::LogString;
using log4cxx::helpers::OptionConverter;
using log4cxx::helpers::Properties;

LogString L(const std::string& utf8)
{
    LogString text;
    log4cxx::helpers::Transcoder::decodeUTF8(utf8, text);
    return text;
}

std::string U(const LogString& text)
{
    std::string utf8;
    log4cxx::helpers::Transcoder::encodeUTF8(text, utf8);
    return utf8;
}

constexpr int kNames = 4;

std::string Name(int i)
{
    return "kestova.n" + std::to_string(i);
}

// Values of literal text and references to the few names, some of them
// empty or missing, so that chains, cycles, doublings and dead ends occur.
std::vector<std::pair<std::string, std::string>> Generate(std::mt19937& random)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < kNames; ++i) {
        if (random() % 5 == 0)
            continue; // a name nothing defines
        std::string value;
        const int pieces = static_cast<int>(random() % 4);
        for (int p = 0; p < pieces; ++p)
            value += random() % 3 == 0 ? std::string("ab") : "${" + Name(static_cast<int>(random() % (kNames + 1))) + "}";
        entries.emplace_back(Name(i), value);
    }
    return entries;
}

// What the hand-over's lookup answers: the environment first, then the
// properties; an empty answer is none.
NameLookup LookupIn(Properties& properties)
{
    return [&properties](std::string_view name) -> std::optional<std::string> {
        const LogString key = L(std::string(name));
        LogString value = OptionConverter::getSystemProperty(key, LogString());
        if (value.empty())
            value = properties.getProperty(key);
        return value.empty() ? std::nullopt : std::optional<std::string>(U(value));
    };
}

// Runs the check in a child, so that a substitution that does not end
// costs the child its stack (or its time), not the test. True when the
// child ended normally with status 0.
template <typename Check>
bool EndsInAChild(Check check)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SubstitutionAgainstTheLibrary, ModelsVerdictIsTheLibrarysOnGeneratedConfigurations)
{
    std::mt19937 random(20261213);
    int ending = 0, endless = 0;
    for (int round = 0; round < 150; ++round) {
        const auto entries = Generate(random);
        Properties properties;
        std::vector<std::string> values;
        std::vector<LogString> keys;
        for (const auto& [key, value] : entries) {
            properties.setProperty(L(key), L(value));
            keys.push_back(L(key));
            values.push_back(value);
        }
        const std::vector<SubstitutionCost> costs = MeasureEachValue(values, LookupIn(properties));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const bool ends = EndsInAChild([&] {
                return U(OptionConverter::substVars(properties.getProperty(keys[i]), properties)).size() <=
                       costs[i].work;
            });
            EXPECT_EQ(ends, !costs[i].endless) << "value " << values[i] << " of " << entries.size() << " in round "
                                               << round;
            (costs[i].endless ? endless : ending) += 1;
        }

        // As the hand-over makes them literal: everything ends, and what
        // was not made literal substitutes as it did.
        const std::vector<bool> literal = ValuesToMakeLiteral(costs, std::vector<std::uint64_t>(keys.size(), 1));
        std::vector<std::string> before(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!literal[i])
                before[i] = U(OptionConverter::substVars(properties.getProperty(keys[i]), properties));
        Properties neutralised;
        for (std::size_t i = 0; i < keys.size(); ++i)
            neutralised.setProperty(keys[i], L(literal[i] ? WithoutSubstitution(values[i]) : values[i]));
        neutralised.setProperty(LogString(), L(kLiteralDollar));
        EXPECT_TRUE(EndsInAChild([&] {
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const std::string after = U(OptionConverter::substVars(neutralised.getProperty(keys[i]), neutralised));
                if (literal[i] ? after != values[i] : after != before[i])
                    return false;
            }
            return true;
        })) << "round " << round;
    }
    // The generator reaches both verdicts.
    EXPECT_GT(ending, 50);
    EXPECT_GT(endless, 50);
}

} // namespace
