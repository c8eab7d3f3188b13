#include "FinderFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "fs/FileFind.h"

namespace fs = std::filesystem;

FinderFolder::FinderFolder(std::size_t count, FinderNames shape)
{
    const fs::path folder = fs::temp_directory_path() / ("kestova-finder-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    path_ = folder.string();
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char name[64];
        if (shape == FinderNames::Mixed)
            std::snprintf(name, sizeof name, "%s_%05zx.dat", i % 2 == 0 ? "Entry" : "entry", i * 7919 % 1048573);
        else
            std::snprintf(name, sizeof name, "KestovaLink_Log_%s_%06zu.txt", i % 2 == 0 ? "A" : "a", i);
        names.push_back(name);
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(20261212));
    for (const std::string& name : names)
        std::ofstream(folder / name);
}

FinderFolder::~FinderFolder()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::size_t WalkWithFinder(const std::string& pattern)
{
    std::size_t entries = 0;
    IFileFind finder;
    if (finder.FindFirst(pattern.c_str())) {
        bool more = true;
        while (more) {
            more = finder.FindNext();
            const bool named = !finder.GetName().empty();
            const bool folder = finder.HasAttributes(platform::kFILE_ATTRIBUTE_DIRECTORY);
            entries += named || folder ? 1 : 0;
        }
    }
    return entries;
}
