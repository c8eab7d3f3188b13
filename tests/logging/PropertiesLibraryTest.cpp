// The launcher's properties reader against the logging library's own, on
// the texts where the ANSI code page makes no difference.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/transcoder.h>

#include "logging/PropertiesCases.h"
#include "logging/PropertiesText.h"
#include "platform/Utf.h"

namespace {

// The library reads bytes as ISO-8859-1: each character is one byte again.
std::string Latin1(const log4cxx::LogString& text)
{
    std::string utf8;
    log4cxx::helpers::Transcoder::encodeUTF8(text, utf8);
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size();)
        bytes += static_cast<char>(platform::ReadUtf8(utf8, at));
    return bytes;
}

std::map<std::string, std::string> ReadByTheLibrary(const std::string& text)
{
    log4cxx::helpers::Properties properties;
    properties.load(std::make_shared<log4cxx::helpers::ByteArrayInputStream>(
        log4cxx::helpers::ByteList(text.begin(), text.end())));
    std::map<std::string, std::string> entries;
    for (const log4cxx::LogString& key : properties.propertyNames())
        entries[Latin1(key)] = Latin1(properties.getProperty(key));
    return entries;
}

class PropertiesLikeTheLibrary : public ::testing::TestWithParam<loggingtest::PropertiesCase> {};

TEST_P(PropertiesLikeTheLibrary, ReadsWhatTheLibraryReads)
{
    std::map<std::string, std::string> ours;
    for (const PropertiesEntry& entry : ParsePropertiesText(GetParam().text))
        ours[entry.key] = entry.value; // the later one counts, as in the library
    EXPECT_EQ(ours, ReadByTheLibrary(GetParam().text)) << GetParam().what;
}

// Double-byte characters are read whole here, byte by byte there.
std::vector<loggingtest::PropertiesCase> ReadAlike()
{
    std::vector<loggingtest::PropertiesCase> cases;
    for (const loggingtest::PropertiesCase& propertiesCase : loggingtest::kPropertiesCases)
        if (propertiesCase.libraryReadsAlike)
            cases.push_back(propertiesCase);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Texts, PropertiesLikeTheLibrary, ::testing::ValuesIn(ReadAlike()));

} // namespace
