/* An AppRun component in C, built from the release's kit alone (sdk\AppRun.h,
   sdk\AppRun_i.c): what a host developer writes. Run writes what it was given
   to the file KESTOVA_APPRUN_OUTPUT names, as UTF-8, and returns the number
   after "--exit=" in the command line (0 without one). */
#define COBJMACROS
#define CONST_VTABLE
#include <windows.h>
#include <stdlib.h>
#include <wchar.h>

#include "AppRun.h"

typedef struct Runner {
    IAppRun iface;
    LONG references;
} Runner;

static LONG g_objects;

static HRESULT STDMETHODCALLTYPE Runner_QueryInterface(IAppRun *self, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, &IID_IUnknown) || IsEqualIID(iid, &IID_IAppRun)) {
        *out = self;
        IAppRun_AddRef(self);
        return S_OK;
    }
    *out = NULL;
    return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE Runner_AddRef(IAppRun *self)
{
    return (ULONG)InterlockedIncrement(&((Runner *)self)->references);
}

static ULONG STDMETHODCALLTYPE Runner_Release(IAppRun *self)
{
    LONG left = InterlockedDecrement(&((Runner *)self)->references);
    if (left == 0) {
        HeapFree(GetProcessHeap(), 0, self);
        InterlockedDecrement(&g_objects);
    }
    return (ULONG)left;
}

static int STDMETHODCALLTYPE Runner_Run(IAppRun *self, BSTR commandLine, int showState)
{
    WCHAR path[MAX_PATH];
    const WCHAR *exit = wcsstr(commandLine, L"--exit=");
    DWORD pathLength = GetEnvironmentVariableW(L"KESTOVA_APPRUN_OUTPUT", path, MAX_PATH);
    (void)self;
    if (pathLength > 0 && pathLength < MAX_PATH) {
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            char text[4096];
            int length = WideCharToMultiByte(CP_UTF8, 0, commandLine, (int)SysStringLen(commandLine),
                                             text, sizeof text - 64, NULL, NULL);
            DWORD written;
            length += wsprintfA(text + length, "\nshowState=%d\ncomponent=C\n", showState);
            WriteFile(file, "commandLine=", 12, &written, NULL);
            WriteFile(file, text, (DWORD)length, &written, NULL);
            CloseHandle(file);
        }
    }
    return exit ? _wtoi(exit + 7) : 0;
}

static const IAppRunVtbl runner_vtbl = {
    Runner_QueryInterface, Runner_AddRef, Runner_Release, Runner_Run,
};

static HRESULT STDMETHODCALLTYPE Factory_QueryInterface(IClassFactory *self, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualIID(iid, &IID_IUnknown) || IsEqualIID(iid, &IID_IClassFactory)) {
        *out = self;
        return S_OK;
    }
    *out = NULL;
    return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE Factory_AddRef(IClassFactory *self)
{
    (void)self;
    return 2;
}

static ULONG STDMETHODCALLTYPE Factory_Release(IClassFactory *self)
{
    (void)self;
    return 1;
}

static HRESULT STDMETHODCALLTYPE Factory_CreateInstance(IClassFactory *self, IUnknown *outer, REFIID iid, void **out)
{
    Runner *runner;
    HRESULT result;
    (void)self;
    if (!out)
        return E_POINTER;
    *out = NULL;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    runner = HeapAlloc(GetProcessHeap(), 0, sizeof *runner);
    if (!runner)
        return E_OUTOFMEMORY;
    runner->iface.lpVtbl = &runner_vtbl;
    runner->references = 1;
    InterlockedIncrement(&g_objects);
    result = IAppRun_QueryInterface(&runner->iface, iid, out);
    IAppRun_Release(&runner->iface);
    return result;
}

static HRESULT STDMETHODCALLTYPE Factory_LockServer(IClassFactory *self, BOOL lock)
{
    (void)self;
    lock ? InterlockedIncrement(&g_objects) : InterlockedDecrement(&g_objects);
    return S_OK;
}

static const IClassFactoryVtbl factory_vtbl = {
    Factory_QueryInterface, Factory_AddRef, Factory_Release, Factory_CreateInstance, Factory_LockServer,
};
static IClassFactory g_factory = {&factory_vtbl};

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    *out = NULL;
    if (!IsEqualCLSID(clsid, &CLSID_AppRun))
        return CLASS_E_CLASSNOTAVAILABLE;
    return IClassFactory_QueryInterface(&g_factory, iid, out);
}

HRESULT WINAPI DllCanUnloadNow(void)
{
    return g_objects == 0 ? S_OK : S_FALSE;
}
