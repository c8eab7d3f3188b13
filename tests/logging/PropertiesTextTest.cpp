// Reading back the key-value lines of a properties file.
#include <gtest/gtest.h>

#include "logging/PropertiesCases.h"
#include "logging/PropertiesText.h"

namespace {

class PropertiesText : public ::testing::TestWithParam<loggingtest::PropertiesCase> {};

TEST_P(PropertiesText, GivesKeysAndValues)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const PropertiesEntry& entry : ParsePropertiesText(GetParam().text))
        entries.emplace_back(entry.key, entry.value);
    EXPECT_EQ(entries, GetParam().entries) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Texts, PropertiesText, ::testing::ValuesIn(loggingtest::kPropertiesCases));

} // namespace
