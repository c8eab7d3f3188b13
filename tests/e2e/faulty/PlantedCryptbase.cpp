// A cryptbase.dll planted beside a program, as an attacker with write access
// to its folder would plant one: its random source gives 0x5E bytes, so a
// guard seeded from it is recognisable.
#include <windows.h>

extern "C" __declspec(dllexport) BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (ULONG i = 0; i < length; ++i)
        bytes[i] = 0x5E;
    return TRUE;
}
