// A stand-in for in-process COM: per-thread apartments and registration-free
// activation of the classes the executable's own manifest declares (read by
// the build into platform/ClassFiles.h), loading the declared library from
// the executable's folder ("X.dll" is "X.so" here). The library goes through
// the judged walk (platform/posix/JudgedPath.h) before the loader sees it:
// one that another account could have put there (the file, a link to it or
// a folder on its way) or may change is not loaded.
#include "platform/Com.h"

#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ClassFiles.h"
#include "platform/Trace.h"
#include "platform/posix/ComponentLibrary.h"
#include "platform/posix/JudgedPath.h"
#include "platform/posix/SharedObject.h"

namespace platform {
namespace {

struct Apartment {
    unsigned entries = 0;
    std::uint32_t model = 0;
};
thread_local Apartment apartment;

// Libraries stay loaded until the last apartment of the process closes, as
// objects made from them may outlive their creation call.
struct LoadedLibraries {
    std::mutex lock;
    unsigned apartments = 0;
    std::vector<void*> handles;
};

LoadedLibraries& Libraries()
{
    static LoadedLibraries libraries;
    return libraries;
}

// A library that is there but could not be opened because the process has
// no descriptor free is no missing library: say so.
bool OutOfDescriptors()
{
    return errno == EMFILE || errno == ENFILE;
}

using GetClassObjectFunction = HRESULT (*)(const GUID& clsid, const GUID& iid, void** out);

// The library judged, and checked before the loader: a cut one would be
// mapped as its headers promise and kill the process at the first page
// past its end. The loader then opens it by the same name, which no other
// account can have changed since (every step of it was judged).
HRESULT JudgeLibrary(const std::string& path)
{
    const posix::Judged judged = posix::JudgedLibrary(path);
    posix::ForgetJudgedFolders(); // the start's walks end here
    if (judged.object.IsOpen())
        return posix::IsWholeSharedObject(judged.object.Get()) ? kS_OK : kHRESULT_BAD_EXE_FORMAT;
    if (judged.error == EMFILE || judged.error == ENFILE)
        return kHRESULT_TOO_MANY_OPEN_FILES;
    switch (judged.check.standing) {
    case FileStanding::AnotherAccount:
        if (TraceIsOn())
            TraceLine("component library not loaded: " + DescribeStanding(judged.check));
        return kHRESULT_ACCESS_DISABLED_BY_POLICY;
    case FileStanding::Absent:
    case FileStanding::DanglingLink:
    case FileStanding::NameTooLong:
        return kHRESULT_MOD_NOT_FOUND;
    case FileStanding::PermissionDenied:
        return kHRESULT_ACCESS_DENIED;
    default: // a folder, a FIFO, a device, or a file that changed while opened
        return kHRESULT_BAD_EXE_FORMAT;
    }
}

} // namespace

HRESULT CoInitialize()
{
    return CoInitializeEx(kCOINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(std::uint32_t model)
{
    if (model != kCOINIT_APARTMENTTHREADED && model != kCOINIT_MULTITHREADED)
        return kE_INVALIDARG;
    if (apartment.entries > 0) {
        if (apartment.model != model)
            return kRPC_E_CHANGED_MODE;
        ++apartment.entries;
        return kS_FALSE;
    }
    apartment = {1, model};
    std::lock_guard guard(Libraries().lock);
    ++Libraries().apartments;
    return kS_OK;
}

void CoUninitialize()
{
    if (apartment.entries == 0 || --apartment.entries > 0)
        return;
    LoadedLibraries& libraries = Libraries();
    std::lock_guard guard(libraries.lock);
    if (--libraries.apartments > 0)
        return;
    for (auto it = libraries.handles.rbegin(); it != libraries.handles.rend(); ++it)
        dlclose(*it);
    libraries.handles.clear();
}

HRESULT CoCreateInstance(const GUID& clsid, IUnknown* outer, std::uint32_t context, const GUID& iid, void** out)
{
    if (out == nullptr)
        return kE_POINTER;
    *out = nullptr;
    if (apartment.entries == 0)
        return kCO_E_NOTINITIALIZED;
    if ((context & kCLSCTX_INPROC_SERVER) == 0)
        return kREGDB_E_CLASSNOTREG;

    const std::optional<std::string_view> file = FindClassFile(clsid);
    if (!file)
        return kREGDB_E_CLASSNOTREG;

    const std::optional<std::string> path = posix::ComponentLibraryPath(*file);
    if (!path)
        return kHRESULT_MOD_NOT_FOUND;
    if (const HRESULT refused = JudgeLibrary(*path); refused != kS_OK)
        return refused;
    errno = 0;
    void* library = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return OutOfDescriptors() ? kHRESULT_TOO_MANY_OPEN_FILES : kHRESULT_MOD_NOT_FOUND;
    {
        std::lock_guard guard(Libraries().lock);
        Libraries().handles.push_back(library);
    }
    auto getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(library, "DllGetClassObject"));
    if (getClassObject == nullptr)
        return kCO_E_ERRORINDLL;

    IClassFactory* factory = nullptr;
    HRESULT result = getClassObject(clsid, kIID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (result < 0 || factory == nullptr)
        return result < 0 ? result : kE_NOINTERFACE;
    result = factory->CreateInstance(outer, iid, out);
    factory->Release();
    if (result < 0)
        *out = nullptr;
    return result;
}

} // namespace platform
