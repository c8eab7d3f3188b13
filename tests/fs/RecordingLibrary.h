// A recording stand-in for run-time library loading, linked in place of the
// platform's own, with a scripted SHGetFolderPathA.
//
// These definitions come before the platform's libraries on the test's link
// line, so the linker never takes the real object file, src/platform/<half>/Library.cpp,
// out of them. That holds only while that file holds nothing but the
// replaced functions and this seam defines every one of them: a symbol a
// test still needs from the real file would pull it in and clash here.
#pragma once

#include <string>
#include <vector>

#include "platform/ShellFolder.h"

namespace fstest {

struct ScriptedLookup {
    platform::ShellResult status;
    std::string written; // copied into the buffer unless empty
};

struct LibraryRecorder {
    bool libraryPresent = true;
    bool entryPresent = true;
    std::vector<ScriptedLookup> lookups; // one per call, in order
    std::vector<std::string> calls;      // every call, with its arguments
};

LibraryRecorder& Recorder();
void ResetRecorder();

} // namespace fstest
