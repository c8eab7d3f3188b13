// The stack protector's runtime for the Windows binaries: the guard value the
// compiler checks on return from a protected function, and what happens when
// the check fails. Every executable and library of the Windows builds links
// this file (cmake/KestovaHardening.cmake), none links the compiler's libssp.
//
// Why our own: libssp seeds its guard with CryptAcquireContext and
// CryptGenRandom, which loads the RSA provider and its libraries into every
// start only to make four or eight random bytes, and it reports a failure by
// writing to "CONOUT$" and executing an undefined instruction, which goes
// through the process's exception handlers. Here the guard comes from the
// system's random source (RtlGenRandom, one call into advapi32), and a
// failure ends the process at once with STATUS_STACK_BUFFER_OVERRUN, the way
// Windows' own stack checks end it, so that Windows Error Reporting records
// it for a crash dump.
//
// This file is compiled without the stack protector: the guard changes while
// the seeding runs, and a check in it could only fail.
#include <cstdint>
#include <windows.h>
#include <ntsecapi.h>

// The names and types are the ones GCC's code expects of its runtime.
extern "C" {

std::uintptr_t __stack_chk_guard;

[[noreturn]] void __stack_chk_fail()
{
    // The fast-fail interrupt reaches no handler of the process; a system
    // older than Windows 8 lacks it and is ended the ordinary way.
    if (IsProcessorFeaturePresent(PF_FASTFAIL_AVAILABLE))
        __asm__ __volatile__("int $0x29" : : "c"(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE) : "memory");
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    __builtin_unreachable();
}

} // extern "C"

// A library that names no exports of its own exports every global symbol it
// links; these two are the runtime's, kept out of that by a directive to the
// linker, so that no other module binds to this library's guard.
[[gnu::section(".drectve"), gnu::used]] const char kNotExported[] =
    " -exclude-symbols:__stack_chk_guard,__stack_chk_fail ";

namespace {

// A value to fall back on, should the random source refuse: the mix Windows'
// own compilers take when they have nothing better, different per process
// and per start.
std::uintptr_t WeakSeed()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::uint64_t mix = static_cast<std::uint64_t>(counter.QuadPart);
    mix ^= (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    mix ^= static_cast<std::uint64_t>(GetCurrentProcessId()) << 16;
    mix ^= GetCurrentThreadId();
    mix ^= reinterpret_cast<std::uintptr_t>(&counter);
    return static_cast<std::uintptr_t>(mix ^ (mix >> 32));
}

// Runs with the constructors, before main or the library's entry. Only code
// of the runtime is on the stack then, and it is not protected, so no check
// can straddle the change of the value. Zero stays out: it is what the guard
// holds before this runs. The first priority open to programs puts it before
// every static object's constructor, which would otherwise run checked
// against that zero whenever its object came after this one on the link
// line.
constexpr int kFirstConstructor = 101;

__attribute__((constructor(kFirstConstructor))) void SeedStackGuard()
{
    std::uintptr_t seed = 0;
    if (!RtlGenRandom(&seed, sizeof seed) || seed == 0)
        seed = WeakSeed();
    __stack_chk_guard = seed != 0 ? seed : 0x2F5B8E1D;
}

} // namespace
