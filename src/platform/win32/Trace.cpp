#include "platform/TraceDestination.h"

#include <windows.h>

#include "platform/Utf.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/JudgedPath.h"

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
        // Judged as every file this program opens (platform/win32/
        // JudgedPath.h), then appended to by every start that shares it, and
        // only a plain file of one name (by a second name it would write
        // into someone else's file).
        win32::Judged judged =
            win32::OpenJudged(std::wstring_view(value, length), {Want::Append, Create::Object, false, false});
        if (judged.object.IsOpen() && judged.info.links != 1)
            judged.check = FileCheck{FileStanding::SecondName, judged.where + ": " +
                                                                   std::to_string(judged.info.links) + " names"};
        if (!judged.check.IsPlainFile()) {
            trace::SayRefused(Utf16ToUtf8(std::wstring_view(value, length)), judged.check);
            return;
        }
        handle_ = judged.object.Get();
        owned_ = std::move(judged.object);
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
