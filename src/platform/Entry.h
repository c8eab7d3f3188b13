// The program entry: its shape on each system, and its declaration. The
// program defines it; Windows' start-up calls it, and the POSIX half's
// main() (posix/Main.cpp) hands over to it.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#define KL_WINAPI WINAPI
namespace platform {
using InstanceHandle = HINSTANCE;
}
#else
#define KL_WINAPI
namespace platform {
using InstanceHandle = void*;
}
#endif

// The command-line argument is ignored: the whole command line, program
// path included, comes from the process itself.
int KL_WINAPI WinMain(platform::InstanceHandle instance, platform::InstanceHandle previous,
                      char* commandLineArgument, int showState);
