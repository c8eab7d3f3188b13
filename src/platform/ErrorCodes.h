// The Windows error codes the program and its tests use, with the values
// Windows gives them: the thread's last-error codes (LastError.h) and the
// HRESULTs of COM calls (Com.h). The POSIX half reports the same numbers.
#pragma once

#include <cstdint>

namespace platform {

// The Windows type is LONG, the same 32 bits (win32/Com.cpp checks).
#if defined(_WIN32)
using HRESULT = long;
#else
using HRESULT = std::int32_t;
#endif

// Last-error codes.
inline constexpr std::uint32_t kERROR_SUCCESS = 0;
inline constexpr std::uint32_t kERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t kERROR_PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t kERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr std::uint32_t kERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t kERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t kERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t kERROR_NO_MORE_FILES = 18;
inline constexpr std::uint32_t kERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t kERROR_INVALID_NAME = 123;
inline constexpr std::uint32_t kERROR_MOD_NOT_FOUND = 126;
inline constexpr std::uint32_t kERROR_PROC_NOT_FOUND = 127;
inline constexpr std::uint32_t kERROR_ALREADY_EXISTS = 183;
inline constexpr std::uint32_t kERROR_FILENAME_EXCED_RANGE = 206;

// HRESULTs.
inline constexpr HRESULT kS_OK = 0;
inline constexpr HRESULT kS_FALSE = 1;
inline constexpr HRESULT kE_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT kE_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT kE_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT kE_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT kE_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT kCLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT kCLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT kREGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT kCO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);
inline constexpr HRESULT kCO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
inline constexpr HRESULT kRPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
// HRESULT_FROM_WIN32 of the last-error codes of the same names.
inline constexpr HRESULT kHRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);
inline constexpr HRESULT kHRESULT_TOO_MANY_OPEN_FILES = static_cast<HRESULT>(0x80070004u);
inline constexpr HRESULT kHRESULT_ACCESS_DENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT kHRESULT_FILENAME_EXCED_RANGE = static_cast<HRESULT>(0x800700CEu);
inline constexpr HRESULT kHRESULT_MOD_NOT_FOUND = static_cast<HRESULT>(0x8007007Eu);
inline constexpr HRESULT kHRESULT_PROC_NOT_FOUND = static_cast<HRESULT>(0x8007007Fu);
inline constexpr HRESULT kHRESULT_BAD_EXE_FORMAT = static_cast<HRESULT>(0x800700C1u);
// What Windows answers for a library its policy keeps from loading; the
// POSIX stand-in for one another account could have put there.
inline constexpr HRESULT kHRESULT_ACCESS_DISABLED_BY_POLICY = static_cast<HRESULT>(0x800704ECu);

} // namespace platform
