#include "platform/TraceDestination.h"

#include <windows.h>

#include "platform/FileIdentity.h"
#include "platform/Utf.h"
#include "platform/win32/FileHandle.h"

namespace platform {
namespace {

// The trace's destination for the rest of the process; closed at exit.
class TraceDestination {
public:
    TraceDestination()
    {
        wchar_t value[MAX_PATH + 1];
        const DWORD length = ::GetEnvironmentVariableW(L"KESTOVA_TRACE", value, MAX_PATH + 1);
        if (length == 0 || length > MAX_PATH)
            return;
        if (std::wstring_view(value, length) == L"1") {
            const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
            if (error != nullptr && error != INVALID_HANDLE_VALUE)
                handle_ = error;
            return;
        }
        // Appended to by every start that shares it, never through a link
        // (the name surrogate itself is opened, and refused) or into a file
        // of more than one name, and only a plain file; a reparse point that
        // is no name surrogate (a cloud-storage placeholder) is the file.
        win32::FileHandle file(::CreateFileW(value, FILE_APPEND_DATA,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                             nullptr));
        BY_HANDLE_FILE_INFORMATION information{};
        if (!file.IsOpen() || ::GetFileType(file.Get()) != FILE_TYPE_DISK ||
            !::GetFileInformationByHandle(file.Get(), &information) ||
            (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || information.nNumberOfLinks != 1)
            return;
        if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            FILE_ATTRIBUTE_TAG_INFO tag{};
            if (!::GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
                ClassifyReparseTag(tag.ReparseTag) == ReparseKind::NameSurrogate)
                return;
        }
        handle_ = file.Get();
        owned_ = std::move(file);
    }
    TraceDestination(const TraceDestination&) = delete;
    TraceDestination& operator=(const TraceDestination&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }

    void Write(std::string_view bytes) const
    {
        DWORD written = 0;
        ::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }

private:
    HANDLE handle_ = nullptr;
    win32::FileHandle owned_{INVALID_HANDLE_VALUE}; // closed at exit; standard error is not ours
};

const TraceDestination& Destination()
{
    static const TraceDestination destination;
    return destination;
}

} // namespace

namespace trace {

bool DestinationIsOpen()
{
    return Destination().IsOpen();
}

void WriteToDestination(std::string_view bytes)
{
    Destination().Write(bytes);
}

// The debug output takes UTF-16, so a name the ANSI code page cannot hold
// comes out right.
void WriteDiagnostic(std::string_view line)
{
    ::OutputDebugStringW(Utf8ToUtf16<wchar_t>(line).c_str());
}

// The executable's file name without extension, in UTF-8: read as UTF-16,
// so a name the ANSI code page cannot hold comes out right.
std::string ExecutableName()
{
    wchar_t path[MAX_PATH + 1];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return "KestovaLink";
    std::wstring_view name(path, length);
    name.remove_prefix(name.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.rfind(L'.'));
    return Utf16ToUtf8(name);
}

} // namespace trace

} // namespace platform
