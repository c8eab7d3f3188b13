// A program linked as every Windows binary of the project is. It writes the
// stack guard its start was given; with "overrun N" it writes N bytes into a
// local array of 16 and says whether the function came back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

__attribute__((noinline)) void Fill(std::size_t length)
{
    char buffer[16];
    volatile char* write = buffer;
    for (std::size_t i = 0; i < length; ++i)
        write[i] = 'x';
    std::fprintf(stderr, "wrote=%zu\n", length);
}

} // namespace

int main(int argc, char** argv)
{
    std::fprintf(stderr, "guard=%llx\n", static_cast<unsigned long long>(__stack_chk_guard));
    if (argc > 2 && std::strcmp(argv[1], "overrun") == 0) {
        Fill(std::strtoul(argv[2], nullptr, 10));
        std::fprintf(stderr, "returned\n");
    }
    return 0;
}
