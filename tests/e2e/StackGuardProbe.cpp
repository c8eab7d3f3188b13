// A program linked as every Windows binary of the project is. It writes the
// stack guard its start was given, as its static objects' constructors saw
// it and as main sees it; with "overrun N" it writes N bytes into a local
// array of 16 and says whether the function came back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

std::uintptr_t GuardNow()
{
    return *static_cast<volatile std::uintptr_t*>(&__stack_chk_guard);
}

// Constructed with the other static objects, whose constructors are checked
// against the guard as much as main is.
const std::uintptr_t guardAtConstruction = GuardNow();

__attribute__((noinline)) void Fill(std::size_t length)
{
    char buffer[16];
    // Volatile stores through a pointer the compiler cannot see through: no
    // store is dropped, and nothing is assumed of the array's bounds.
    volatile char* volatile write = buffer;
    for (std::size_t i = 0; i < length; ++i)
        write[i] = 'x';
}

} // namespace

int main(int argc, char** argv)
{
    std::fprintf(stderr, "constructors-guard=%llx\n", static_cast<unsigned long long>(guardAtConstruction));
    std::fprintf(stderr, "guard=%llx\n", static_cast<unsigned long long>(GuardNow()));
    if (argc > 2 && std::strcmp(argv[1], "overrun") == 0) {
        const std::size_t length = std::strtoul(argv[2], nullptr, 10);
        std::fprintf(stderr, "filling=%zu\n", length);
        Fill(length);
        std::fprintf(stderr, "returned\n");
    }
    return 0;
}
