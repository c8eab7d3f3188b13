// An AppRun component in C++, built from the release's kit alone (sdk\AppRun.h,
// sdk\AppRun_i.c): what a host developer writes. Run does the component's
// work (ComponentWork, from ComponentPlain.cpp or ComponentLogging.cpp),
// writes what it was given and what the work reported to the file
// KESTOVA_APPRUN_OUTPUT names, as UTF-8, and returns the number after
// "--exit=" in the command line (0 without one).
#include <windows.h>

#include <atomic>
#include <cwchar>
#include <new>
#include <string>

#include "AppRun.h"
#include "ComponentWork.h"

namespace {

std::atomic<long> g_objects{0};

class Runner final : public IAppRun {
public:
    Runner() { ++g_objects; }
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IAppRun) {
            *out = static_cast<IAppRun*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    int STDMETHODCALLTYPE Run(BSTR commandLine, int showState) override
    {
        const std::wstring line(commandLine, SysStringLen(commandLine));
        const std::string work = ComponentWork();
        wchar_t path[MAX_PATH];
        const DWORD pathLength = GetEnvironmentVariableW(L"KESTOVA_APPRUN_OUTPUT", path, MAX_PATH);
        if (pathLength > 0 && pathLength < MAX_PATH)
            Record(path, line, showState, work);
        const auto exit = line.find(L"--exit=");
        return exit == std::wstring::npos ? 0 : std::wcstol(line.c_str() + exit + 7, nullptr, 10);
    }

private:
    ~Runner() { --g_objects; }

    static void Record(const wchar_t* path, const std::wstring& line, int showState, const std::string& work)
    {
        const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                             nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), size,
                            nullptr, nullptr);
        text = "commandLine=" + text + "\nshowState=" + std::to_string(showState) + "\ncomponent=C++\n" + work;
        const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }

    std::atomic<ULONG> references_{1};
};

class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is static: it lives as long as the library.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        Runner* runner = new (std::nothrow) Runner;
        if (!runner)
            return E_OUTOFMEMORY;
        const HRESULT result = runner->QueryInterface(iid, out);
        runner->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        lock ? ++g_objects : --g_objects;
        return S_OK;
    }
};

Factory g_factory;

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_AppRun)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow()
{
    return g_objects == 0 ? S_OK : S_FALSE;
}
