// What an installation of the launcher is made of on this target, and how
// its outcomes look to the program that started it.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace e2e {

#if defined(_WIN32)
inline constexpr bool kWindows = true;
inline constexpr const char* kProgram = "KestovaLink.exe";
inline constexpr const char* kComponent = "AppRun.dll";
// Without the shared assembly's manifest beside it, Windows will not start it.
inline constexpr std::initializer_list<const char*> kSideBySide = {"KestovaSoftware.Kestova.Proxy.manifest"};
#else
inline constexpr bool kWindows = false;
inline constexpr const char* kProgram = "KestovaLink";
inline constexpr const char* kComponent = "AppRun.so";
inline constexpr std::initializer_list<const char*> kSideBySide = {};
#endif

inline constexpr char16_t kBoxText[] = u"AppRunオブジェクトの作成に失敗しました。\n処理を継続することができません。";

// A parent sees the status as Windows reports it, or in 8 bits on POSIX.
inline std::uint32_t AsSeenByParent(int code)
{
    return kWindows ? static_cast<std::uint32_t>(code) : static_cast<std::uint32_t>(code) & 0xFF;
}

} // namespace e2e
