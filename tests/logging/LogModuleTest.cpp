// The binding built as a module of its own, as KestovaLog.dll is to be on
// Windows: loaded by its full path, reached only through its one export by
// its undecorated name, and used through the table alone, with every trace
// line going through the caller's sink. The module is linked with no
// undefined symbol left (nothing of the launcher's platform layer in it).
#include <clocale>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "logging/binding/KestovaLogBinding.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

void Record(void* context, KestovaLogText line)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(line.data, line.size);
}

KestovaLogText Text(const std::string& text)
{
    return KestovaLogText{text.data(), text.size()};
}

TEST(LogModule, IsReachedThroughItsOneExportAlone)
{
    const fs::path path = testsupport::ProgramFolder() / "KestovaLog.so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using GetBinding = const KestovaLogBinding* (*)();
    const auto get = reinterpret_cast<GetBinding>(dlsym(module, "KestovaLogGetBinding"));
    ASSERT_NE(get, nullptr) << dlerror();
    const KestovaLogBinding& binding = *get();
    EXPECT_EQ(binding.version, static_cast<std::uint32_t>(KESTOVA_LOG_BINDING_VERSION));
    EXPECT_EQ(binding.size, sizeof(KestovaLogBinding));
    EXPECT_EQ(std::string(binding.LibraryVersion().data, binding.LibraryVersion().size), "Apache log4cxx 1.0.0");

    std::vector<std::string> lines;
    const KestovaLogTrace trace{Record, &lines};
    binding.ApplyForeign(Text(""), Text("K.ini"), Text("the override K.ini"), &trace);
    EXPECT_EQ(binding.IsConfigured(), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"logging: K.ini: holds no settings; the library gets no settings",
                                               "logging not configured"}));

    const testsupport::TemporaryFolder folder;
    const std::string log = (folder.Path() / "module.log").string();
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"log4j.rootLogger", "Info, a"},
        {"log4j.appender.a", "org.apache.log4j.FileAppender"},
        {"log4j.appender.a.File", log},
        {"log4j.appender.a.layout", "org.apache.log4j.PatternLayout"},
        {"log4j.appender.a.layout.ConversionPattern", "%p %m%n"},
    };
    std::vector<KestovaLogSetting> table;
    for (const auto& [key, value] : settings)
        table.push_back({Text(key), Text(value)});
    lines.clear();
    binding.ApplyOwn(table.data(), table.size(), Text("L.ini"), Text("the launcher's own settings"), &trace);
    EXPECT_EQ(binding.IsConfigured(), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"logging configured from the launcher's own settings",
                                               "log file " + log + ": opened by the library"}));
    // The library writes text in the C library's character set, which the
    // launcher takes from the environment at its start.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    binding.LogError(Text("AppRun could not be created: 表ソ"));
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(testsupport::ReadFile(log), "ERROR AppRun could not be created: 表ソ\n");
}

} // namespace
