#include "platform/win32/NtFile.h"

#include <tuple>

namespace platform::win32 {

namespace {

// The native call's structures, as its documentation gives them.
struct CountedText {
    USHORT length; // bytes
    USHORT capacity;
    const wchar_t* text;
};

struct ObjectAttributes {
    ULONG size;
    HANDLE root;
    CountedText* name;
    ULONG attributes;
    PVOID security;
    PVOID qualityOfService;
};

struct IoStatus {
    union {
        LONG status;
        PVOID pointer;
    };
    ULONG_PTR information;
};

constexpr ULONG kCaseInsensitive = 0x40;
constexpr DWORD kSynchronize = SYNCHRONIZE;

using NtCreateFileEntry = LONG(WINAPI*)(HANDLE*, ACCESS_MASK, ObjectAttributes*, IoStatus*, LARGE_INTEGER*, ULONG,
                                         ULONG, ULONG, ULONG, PVOID, ULONG);
using StatusToErrorEntry = ULONG(WINAPI*)(LONG);
using NtQueryInformationFileEntry = LONG(WINAPI*)(HANDLE, IoStatus*, PVOID, ULONG, ULONG);

struct Native {
    NtCreateFileEntry createFile = nullptr;
    StatusToErrorEntry statusToError = nullptr;
    NtQueryInformationFileEntry queryInformation = nullptr;
};

// NtQueryInformationFile's classes and records used here.
constexpr ULONG kBasicInformation = 4, kStandardInformation = 5, kInternalInformation = 6;

struct BasicInformation {
    LARGE_INTEGER created, accessed, written, changed;
    ULONG attributes;
};

struct StandardInformation {
    LARGE_INTEGER allocated, size;
    ULONG links;
    BOOLEAN deletePending, directory;
};

const Native& Entries()
{
    static const Native native = [] {
        Native found;
        if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            found.createFile = reinterpret_cast<NtCreateFileEntry>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateFile")));
            found.statusToError = reinterpret_cast<StatusToErrorEntry>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
            found.queryInformation = reinterpret_cast<NtQueryInformationFileEntry>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationFile")));
        }
        return found;
    }();
    return native;
}

} // namespace

DWORD OpenRelative(HANDLE folder, std::wstring_view name, const RelativeOpen& how, FileHandle& opened)
{
    const Native& native = Entries();
    if (native.createFile == nullptr || native.statusToError == nullptr)
        return ERROR_PROC_NOT_FOUND;
    if (name.empty() || name.size() > 32767)
        return ERROR_INVALID_NAME;
    CountedText text{static_cast<USHORT>(name.size() * sizeof(wchar_t)), static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                     name.data()};
    ObjectAttributes attributes{sizeof(ObjectAttributes), folder, &text, kCaseInsensitive, how.security, nullptr};
    IoStatus status{};
    HANDLE handle = nullptr;
    const LONG result = native.createFile(&handle, how.access | kSynchronize, &attributes, &status, nullptr,
                                          FILE_ATTRIBUTE_NORMAL, how.share, how.disposition,
                                          how.options | kSynchronousIo | kCompleteIfOplocked, nullptr, 0);
    if (result < 0)
        return native.statusToError(result);
    opened = FileHandle(handle);
    return 0;
}

DWORD FactsOf(HANDLE file, FileFacts& facts)
{
    const Native& native = Entries();
    if (native.queryInformation == nullptr || native.statusToError == nullptr)
        return ERROR_PROC_NOT_FOUND;
    IoStatus status{};
    BasicInformation basic{};
    StandardInformation standard{};
    LARGE_INTEGER index{};
    for (const auto& [record, size, kind] : {std::tuple<void*, ULONG, ULONG>{&basic, sizeof basic, kBasicInformation},
                                              {&standard, sizeof standard, kStandardInformation},
                                              {&index, sizeof index, kInternalInformation}}) {
        if (const LONG result = native.queryInformation(file, &status, record, size, kind); result < 0)
            return native.statusToError(result);
    }
    facts.attributes = basic.attributes;
    facts.size = static_cast<unsigned long long>(standard.size.QuadPart);
    facts.links = standard.links;
    facts.index = static_cast<unsigned long long>(index.QuadPart);
    return 0;
}

} // namespace platform::win32
