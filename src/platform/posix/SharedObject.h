// A look at a component library before the system's loader maps it: the
// loader maps what the headers promise, and touching a page past the end of
// a cut file kills the process (SIGBUS) instead of failing the load.
#pragma once

#include <string>

namespace platform::posix {

// Whether path names a regular file (through links, as the loader follows
// them) holding a shared object of this build's word size and byte order
// whose header tables and every segment the headers name lie within the
// file. A file that is not there, is of another type (opened without
// waiting, so a FIFO cannot hold the start) or is cut gives false.
// The check sees only that the file holds what its headers promise: a
// library made to mislead the loader, a file rewritten between this check
// and the load, and the libraries it depends on are not covered.
bool IsWholeSharedObject(const std::string& path);

} // namespace platform::posix
