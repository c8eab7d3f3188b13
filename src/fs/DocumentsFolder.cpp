#include "fs/FileSystem.h"

#include <string>

#include "platform/Library.h"
#include "platform/ShellFolder.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "platform/UniqueHandle.h"

namespace {

constexpr char kLibraryFile[] = "shfolder.dll";
constexpr char kEntryName[] = "SHGetFolderPathA";

// The library, freed on every way out.
struct LibraryTraits {
    using Handle = platform::ModuleHandle;
    static constexpr Handle Invalid() { return nullptr; }
    static void Close(Handle module) { platform::FreeLibrary(module); }
};
using LoadedLibrary = platform::UniqueHandle<LibraryTraits>;

// One trace line for the lookup's outcome.
void TraceLookup(int folder, std::string_view outcome)
{
    if (!platform::TraceIsOn())
        return;
    const std::string what = folder == platform::kCSIDL_PERSONAL ? "Documents folder"
                                                                   : "shell folder " + std::to_string(folder);
    platform::TraceLine(what + ": " + std::string(outcome));
}

void TraceFound(int folder, const char* path, std::string_view how)
{
    if (platform::TraceIsOn())
        TraceLookup(folder, platform::AnsiToUtf8(path) + " (" + std::string(how) + ")");
}

} // namespace

bool GetSpecialFolder(char* buffer, int folder, bool fallback)
{
    if (buffer == nullptr)
        return false;
    buffer[0] = '\0';
    // Not from the current folder: a planted library of that name there
    // would run inside this process.
    platform::SetDllDirectoryA("");
    const LoadedLibrary library(platform::LoadSystemLibraryA(kLibraryFile));
    if (!library.IsOpen()) {
        TraceLookup(folder, "none found (shfolder.dll could not be loaded)");
        return false;
    }
    const auto lookup = reinterpret_cast<platform::SHGetFolderPathAFunction>(
        platform::GetProcAddress(library.Get(), kEntryName));
    if (lookup == nullptr) {
        TraceLookup(folder, "none found (shfolder.dll has no SHGetFolderPathA)");
        return false;
    }
    if (lookup(nullptr, folder, nullptr, platform::kSHGFP_TYPE_CURRENT, buffer) >= 0 && buffer[0] != '\0') {
        TraceFound(folder, buffer, "the user's current setting");
        return true;
    }
    if (!fallback) {
        TraceLookup(folder, "none found");
        return false;
    }
    if (lookup(nullptr, folder | platform::kCSIDL_FLAG_CREATE, nullptr, platform::kSHGFP_TYPE_DEFAULT, buffer) >= 0 &&
        buffer[0] != '\0') {
        TraceFound(folder, buffer, "the default folder, created when missing");
        return true;
    }
    TraceLookup(folder, "none found (neither the current setting nor the default folder)");
    return false;
}

bool GetDocumentsFolder(char* buffer)
{
    return GetSpecialFolder(buffer, platform::kCSIDL_PERSONAL, true);
}
