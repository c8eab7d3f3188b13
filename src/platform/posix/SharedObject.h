// A look at a component library before the system's loader maps it: the
// loader maps what the headers promise, and touching a page past the end of
// a cut file kills the process (SIGBUS) instead of failing the load.
#pragma once

namespace platform::posix {

// Whether the open file fd is a regular file holding a shared object of
// this build's word size and byte order whose header tables and every
// segment the headers name lie within the file. Another type of file, or a
// cut one, gives false.
// The check sees only that the file holds what its headers promise: a
// library made to mislead the loader and the libraries it depends on are
// not covered.
bool IsWholeSharedObject(int fd);

} // namespace platform::posix
