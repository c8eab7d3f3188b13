// Starts a program the way no ordinary launcher does, for the launcher's
// hostile-start tests; it replaces itself with the program, so the caller
// sees the program's exit status and standard streams.
//   odd_start memory PROGRAM [ARGUMENTS...]
//     runs a copy of PROGRAM held in an anonymous memory file (the system
//     then names no folder for it);
//   odd_start deleted PROGRAM [ARGUMENTS...]
//     runs PROGRAM through a descriptor after deleting it (the system then
//     names its old path with a mark, a path that no longer leads to it);
//   odd_start deep BASE NAME COUNT PROGRAM [ARGUMENTS...]
//     runs BASE/NAME/.../NAME/PROGRAM (COUNT times NAME) by relative steps,
//     so its path may be longer than the system's path limit.
// Exits with 125 when it cannot set the start up.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCannotStart = 125;

int FromMemory(char** arguments)
{
    const int source = open(arguments[0], O_RDONLY | O_CLOEXEC);
    const int memory = memfd_create("KestovaLink", MFD_CLOEXEC);
    if (source < 0 || memory < 0)
        return kCannotStart;
    char buffer[65536];
    for (ssize_t got; (got = read(source, buffer, sizeof buffer)) != 0;)
        if (got < 0 || write(memory, buffer, static_cast<std::size_t>(got)) != got)
            return kCannotStart;
    close(source);
    fexecve(memory, arguments, environ);
    return kCannotStart;
}

int FromDeletedFile(char** arguments)
{
    const int program = open(arguments[0], O_RDONLY | O_CLOEXEC);
    if (program < 0 || unlink(arguments[0]) != 0)
        return kCannotStart;
    fexecve(program, arguments, environ);
    return kCannotStart;
}

int FromDeepFolder(char** arguments)
{
    if (chdir(arguments[0]) != 0)
        return kCannotStart;
    for (int step = std::atoi(arguments[2]); step > 0; --step)
        if (chdir(arguments[1]) != 0)
            return kCannotStart;
    std::string program = std::string("./") + arguments[3];
    std::vector<char*> vector{program.data()};
    for (char** argument = arguments + 4; *argument != nullptr; ++argument)
        vector.push_back(*argument);
    vector.push_back(nullptr);
    execv(program.c_str(), vector.data());
    return kCannotStart;
}

} // namespace

int main(int count, char** arguments)
{
    if (count >= 3 && std::strcmp(arguments[1], "memory") == 0)
        return FromMemory(arguments + 2);
    if (count >= 3 && std::strcmp(arguments[1], "deleted") == 0)
        return FromDeletedFile(arguments + 2);
    if (count >= 6 && std::strcmp(arguments[1], "deep") == 0)
        return FromDeepFolder(arguments + 2);
    return kCannotStart;
}
