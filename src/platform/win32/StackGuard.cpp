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
// system's random source, and a failure ends the process at once with
// STATUS_STACK_BUFFER_OVERRUN, the way Windows' own stack checks end it, so
// that Windows Error Reporting records it for a crash dump.
//
// The random source is not imported: advapi32's SystemFunction036
// (RtlGenRandom) is forwarded to CRYPTBASE.dll on Windows 7 and later, which
// is not a KnownDLL, and the loader looks for a forwarder's library beside
// the executable first, so an import of it would run a CRYPTBASE.dll planted
// there in every start (scripts/check-package.py refuses such imports).
// cryptbase.dll is loaded by name from the system folder alone instead.
//
// This file is compiled without the stack protector: the guard changes while
// the seeding runs, and a check in it could only fail.
#include <cstdint>
#include <windows.h>

// The names and types are the ones the compiler's code expects of its runtime
// (GCC's and clang's alike for mingw targets).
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

namespace {

// Without the random source: the mix Windows' own compilers seed their cookie
// with (the time, the process and thread identifiers, the performance
// counter, the tick count, an address on the stack, which ASLR moves),
// different per process and per start though not secret from a local
// observer.
std::uintptr_t MixedSeed()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    std::uint64_t mix = static_cast<std::uint64_t>(counter.QuadPart);
    mix ^= (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    mix ^= static_cast<std::uint64_t>(GetCurrentProcessId()) << 16;
    mix ^= static_cast<std::uint64_t>(GetCurrentThreadId()) << 40;
    mix ^= static_cast<std::uint64_t>(GetTickCount()) << 24;
    mix ^= reinterpret_cast<std::uintptr_t>(&counter);
    return static_cast<std::uintptr_t>(mix ^ (mix >> 32));
}

// RtlGenRandom from cryptbase.dll of the system folder, which is where
// Windows 7 and later implement it; false where that library is not (older
// systems, Wine) or refuses. LOAD_LIBRARY_SEARCH_SYSTEM32 keeps the
// application's folder, the current folder and PATH out of the search; the
// library stays loaded, as the forwarder would have left it.
bool SystemRandom(std::uintptr_t& value)
{
    using GenerateRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
    HMODULE library = LoadLibraryExW(L"cryptbase.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr)
        return false;
    // A function pointer of another signature is what GetProcAddress hands
    // out; the cast through void* is the documented way to call it.
    auto generate = reinterpret_cast<GenerateRandom>(
        reinterpret_cast<void*>(GetProcAddress(library, "SystemFunction036")));
    return generate != nullptr && generate(&value, sizeof value) != FALSE;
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
    if (!SystemRandom(seed) || seed == 0)
        seed = MixedSeed();
    __stack_chk_guard = seed != 0 ? seed : 0x2F5B8E1D;
}

} // namespace
