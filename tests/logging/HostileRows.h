// Rows of the hostile-files table (StartCasesTest.cpp, one body for every
// target): files that an unlucky user or a hostile neighbour puts where the
// bootstrap reads and writes. Each target's fixture puts the object in place
// its own way (on Windows through Wine's Unix side where no Windows call
// makes it); every verb means the same on every target
// (StartFixtureInterface.h). These rows both targets hold; a target's own
// follow them (HostileRowsHere.h).
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <vector>

#include "logging/Obstacles.h"

namespace loggingtest {

template <class Fixture>
struct HostileCase {
    const char* name;
    void (*arrange)(Fixture&);
    void (*check)(const Fixture&);
    std::optional<unsigned long> fileSizeLimit = std::nullopt; // POSIX: with SIGXFSZ ignored
};

template <class Fixture>
void PrintTo(const HostileCase<Fixture>& hostileCase, std::ostream* out)
{
    *out << hostileCase.name;
}

template <class Fixture>
std::vector<HostileCase<Fixture>> SharedHostileRows()
{
    return {
        {"DevZeroAsThePropertiesFile", [](Fixture& t) { t.LinkToDevZero(t.Properties()); },
         [](const Fixture& t) {
             t.ExpectDeviceLinkKept(t.Properties());
             t.ExpectOwnLog();
         }},
        {"FifoAsThePropertiesFile", [](Fixture& t) { t.MakeFifo(t.Properties()); },
         [](const Fixture& t) {
             t.ExpectFifoKept(t.Properties());
             t.ExpectOwnLog();
         }},
        // An override that is a folder still counts: the start writes nothing.
        {"FolderAsTheOverride", [](Fixture& t) { std::filesystem::create_directories(t.Override()); },
         [](const Fixture& t) { t.ExpectNothingGenerated(); }},
        {"FifoAsTheOverride", [](Fixture& t) { t.MakeFifo(t.Override()); },
         [](const Fixture& t) {
             t.ExpectFifoKept(t.Override());
             t.ExpectNothingGenerated();
         }},
        {"OverrideOf800kBOfRandomBytes",
         [](Fixture& t) {
             std::filesystem::create_directories(t.logFolder);
             std::ofstream(t.Override(), std::ios::binary) << RandomBytes(800 * 1000);
             t.Keep(t.Override());
         },
         [](const Fixture& t) { t.ExpectNothingGenerated(); }},
        // The file system may tell case apart (POSIX) or not (Windows): an
        // override in lower case counts either way.
        {"OverrideInLowerCase", [](Fixture& t) { t.WriteOverride(t.logFolder / "kdefault.ini"); },
         [](const Fixture& t) {
             t.ExpectSharedLog();
             t.ExpectNothingGenerated();
         }},
        {"SecondNameOfAPrivateFileAsThePropertiesFile",
         [](Fixture& t) {
             std::filesystem::create_directories(t.logFolder);
             std::filesystem::create_hard_link(t.PrivateFile(), t.Properties());
         },
         [](const Fixture& t) { t.ExpectOwnLog(); }},
    };
}

// A target's table: the shared rows, then its own.
template <class Fixture>
std::vector<HostileCase<Fixture>> HostileRows(const std::vector<HostileCase<Fixture>>& own)
{
    std::vector<HostileCase<Fixture>> rows = SharedHostileRows<Fixture>();
    rows.insert(rows.end(), own.begin(), own.end());
    return rows;
}

} // namespace loggingtest
